#include "zendograph/ZendoGraphic.h"

#include "graphics/DeviceContext.h"
#include "graphics/GdiBitmap.h"

#include <QPainter>

#include <map>

namespace quorvane {

namespace {

std::map<int32_t, ZendoGraphic::Registration::Source> &blocks()
{
    static std::map<int32_t, ZendoGraphic::Registration::Source> registered;
    return registered;
}

// The names of the block's rows as the host's data array lays them out. Without a display of
// the host's the graphic reports position, sizes, angle, true position and direction; the
// other rows only when the host shows them.
const char *const RowNames[ZendoGraphic::Rows] = {"R0", "A0", "X", "Y", "Z", "D", "R", "A", "DS", "PS",
                                                  "PE", "PA", "RO", "FM", "I", "J", "K", "D2"};
constexpr bool ReportedUnshown[ZendoGraphic::Rows] = {false, false, true,  true,  true,  true,  true, true, false,
                                                      true,  false, false, false, false, true,  true, true, true};

} // namespace

ZendoGraphic::Registration::Registration(int32_t dataAddress, BlockSource source, RowsSource rows)
    : m_address(dataAddress)
{
    auto &map = blocks();
    if (const auto it = map.find(dataAddress); it != map.end())
        m_previous = it->second;
    map[dataAddress] = {std::move(source), std::move(rows)};
}

ZendoGraphic::Registration::~Registration()
{
    if (m_previous.block)
        blocks()[m_address] = std::move(m_previous);
    else
        blocks().erase(m_address);
}

std::optional<ZendoGraphic::Block> ZendoGraphic::block(int32_t dataAddress)
{
    const auto it = blocks().find(dataAddress);
    if (it == blocks().end() || !it->second.block)
        return std::nullopt;
    return it->second.block();
}

std::vector<int> ZendoGraphic::shownRows(int32_t dataAddress)
{
    const auto it = blocks().find(dataAddress);
    if (it == blocks().end() || !it->second.rows)
        return {};
    return it->second.rows();
}

std::vector<ZendoGraphic::Characteristic> ZendoGraphic::characteristics(const Block &block, const std::vector<int> &shown)
{
    const auto characteristic = [&](int row) {
        const auto at = [&](int kind) { return block[std::size_t(row * Kinds + kind)]; };
        return Characteristic{QString::fromLatin1(RowNames[row]), at(4), at(2), at(3), at(5) != 0};
    };
    std::vector<Characteristic> out;
    if (!shown.empty()) {
        for (int row : shown)
            if (row >= 0 && row < Rows)
                out.push_back(characteristic(row));
        return out;
    }
    for (int row = 0; row < Rows; ++row) {
        const auto at = [&](int kind) { return block[std::size_t(row * Kinds + kind)]; };
        if (ReportedUnshown[row] && (at(0) != 0 || at(1) != 0 || at(2) != 0 || at(3) != 0))
            out.push_back(characteristic(row));
    }
    return out;
}

int32_t ZendoGraphic::ZendoDrawGraphic(DeviceContext &dc, int32_t scale, int32_t mode, int32_t dataAddress)
{
    if (mode != DeviationBars || scale < 1 || !dc.bitmap())
        return 2;
    QImage &image = dc.bitmap()->image();
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    const std::optional<Block> registered = block(dataAddress);
    if (!registered)
        return 1;
    const std::vector<Characteristic> rows = characteristics(*registered, shownRows(dataAddress));
    if (rows.empty())
        return 0;
    const int w = image.width();
    const int h = image.height();
    const int centre = w / 2;
    const int pitch = std::max(1, h / int(rows.size()));
    const int bar = std::max(1, pitch * 5 / 8);
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(std::clamp(pitch - 1, 6, 12));
    p.setFont(font);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Characteristic &c = rows[i];
        const int top = int(i) * pitch + (pitch - bar) / 2;
        p.drawText(QRect(2, int(i) * pitch, std::max(1, centre - scale - 4), pitch), Qt::AlignLeft | Qt::AlignVCenter, c.name);
        // A row without tolerances has no band to measure its deviation against: a bar of any
        // length would claim a ratio nobody set.
        if (c.plus == 0 && c.minus == 0)
            continue;
        // The band: plus tolerance to the right, minus tolerance (a magnitude) to the left; a
        // deviation reaches the band's edge at the tolerance and is clipped beyond 1.5 times it.
        p.fillRect(QRect(centre - scale, top, 2 * scale, bar), QColor(220, 235, 220));
        const double tolerance = c.deviation >= 0 ? c.plus : c.minus;
        const double ratio = tolerance != 0 ? c.deviation / std::abs(tolerance) : (c.deviation != 0 ? 1.5 : 0);
        const int length = int(std::nearbyint(std::clamp(ratio, -1.5, 1.5) * scale));
        const QRect deviation = length >= 0 ? QRect(centre, top + bar / 4, length, bar / 2)
                                            : QRect(centre + length, top + bar / 4, -length, bar / 2);
        p.fillRect(deviation, c.outOfTolerance ? QColor(220, 0, 0) : QColor(0, 110, 200));
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(centre, 0, centre, h);
    p.setPen(QPen(QColor(0, 120, 0), 1, Qt::DashLine));
    p.drawLine(centre - scale, 0, centre - scale, h);
    p.drawLine(centre + scale, 0, centre + scale, h);
    return 0;
}

} // namespace quorvane
