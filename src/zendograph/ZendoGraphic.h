#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quorvane {

class DeviceContext;

// Stand-in for the maker's report-graphic library ("ZendoGraphic.DLL"): ZendoDrawGraphic draws
// the results graphic of the host's result block registered under a data address into a device
// context. The contract is in docs/standins.md ("The report graphic").
class ZendoGraphic {
public:
    static constexpr int Rows = 18;
    static constexpr int Kinds = 6;
    // The host's result block: 18 rows by 6 kinds (actual, nominal, plus tolerance, minus
    // tolerance, deviation, out of tolerance), as the host's data array holds them.
    using Block = std::array<double, Rows * Kinds>;
    using BlockSource = std::function<Block()>;
    // The data rows the host's result display shows, in its order; an empty list: the host
    // shows none of its own, and the graphic reports every named row that holds a value.
    using RowsSource = std::function<std::vector<int>()>;

    // The one graphic the library draws: each characteristic's deviation as a bar against its
    // tolerance band.
    static constexpr int32_t DeviationBars = -8;

    // Registers a host's result block (and the rows its result display shows) under its data
    // address for the lifetime of the object.
    class Registration {
    public:
        Registration(int32_t dataAddress, BlockSource source, RowsSource rows = {});
        ~Registration();
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;

        struct Source {
            BlockSource block;
            RowsSource rows;
        };

    private:
        int32_t m_address;
        Source m_previous;
    };

    // The block registered under the address now, as the graphic would draw it; none when no
    // block is registered there.
    static std::optional<Block> block(int32_t dataAddress);

    // Draws into the context's bitmap; `scale` is the half width of the tolerance band in
    // pixels. Returns 0 when drawn, 1 when no block is registered under the address (the box is
    // cleared), 2 for a mode other than DeviationBars or a scale below 1 (nothing drawn).
    static int32_t ZendoDrawGraphic(DeviceContext &dc, int32_t scale, int32_t mode, int32_t dataAddress);

    // The rows the host's result display shows under the address now; empty when it shows
    // none or no block is registered there.
    static std::vector<int> shownRows(int32_t dataAddress);

    // The characteristics a block reports: the rows the host shows, in its order; without
    // those, the named rows (X, Y, Z, D, R, A, PS, I, J, K, D2) with any of actual, nominal or
    // tolerances set.
    struct Characteristic {
        QString name;
        double deviation = 0;
        double plus = 0;
        double minus = 0;
        bool outOfTolerance = false;
    };
    static std::vector<Characteristic> characteristics(const Block &block, const std::vector<int> &shown = {});
};

} // namespace quorvane
