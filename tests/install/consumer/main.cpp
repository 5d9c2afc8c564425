/*
 * Wraps a three-element VariantArray and a true Boolean in Variants, then prints the array's size
 * and the Boolean's toInt32 value.
 */
#include <automation/Variant.h>
#include <automation/VariantArray.h>

#include <cstdio>

int main()
{
    const quorvane::Variant v(quorvane::VariantArray{1, 2, 3});
    std::printf("consumer: %d %d\n", int(v.array().size()), int(quorvane::Variant(true).toInt32()));
    return 0;
}
