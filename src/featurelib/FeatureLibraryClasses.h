#pragma once

namespace quorvane {

// Makes the feature library creatable by name: "VRDLibrary.VRDLibrary" yields a new
// FeatureLibraryObject.
void registerFeatureLibraryClasses();

} // namespace quorvane
