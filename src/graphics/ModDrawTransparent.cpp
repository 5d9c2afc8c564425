#include "graphics/ModDrawTransparent.h"

#include "automation/AutomationError.h"
#include "graphics/DeviceContext.h"
#include "graphics/GdiBitmap.h"

#include <array>

namespace quorvane::ModDrawTransparent {

namespace {

// The memory contexts of one copy. Whatever happens, each gets back the bitmap it came with
// before it goes, so the caller's bitmap is free again for its own context.
class Contexts {
public:
    enum Role { Source, Save, Mask, InverseMask, Work, Count };

    explicit Contexts(const DeviceContext &destination)
    {
        for (auto &dc : m_dcs)
            dc = DeviceContext::createCompatible(destination);
    }
    ~Contexts()
    {
        for (std::size_t i = 0; i < Count; ++i) {
            if (m_dcs[i] && m_original[i]) {
                try {
                    m_dcs[i]->selectBitmap(m_original[i]);
                } catch (const AutomationError &) {
                    // The original bitmap belongs to this context alone; nothing else can hold it.
                }
            }
        }
    }
    Contexts(const Contexts &) = delete;
    Contexts &operator=(const Contexts &) = delete;

    DeviceContext &operator[](Role role) { return *m_dcs[role]; }
    void select(Role role, std::shared_ptr<GdiBitmap> bitmap)
    {
        auto previous = m_dcs[role]->selectBitmap(std::move(bitmap));
        if (!m_original[role])
            m_original[role] = std::move(previous);
    }

private:
    std::array<std::shared_ptr<DeviceContext>, Count> m_dcs;
    std::array<std::shared_ptr<GdiBitmap>, Count> m_original;
};

} // namespace

void DrawTransparent(DeviceContext &destination, const std::shared_ptr<GdiBitmap> &bitmap, int16_t x, int16_t y,
                     int32_t transparentColour)
{
    if (!bitmap)
        throw AutomationError(errors::InvalidCall, QStringLiteral("ModDrawTransparent"),
                              QStringLiteral("DrawTransparent: no bitmap"));
    const int w = bitmap->width(), h = bitmap->height();

    Contexts dc(destination);
    using R = Contexts::Role;
    // The mask pair is monochrome; the save and work copies have the destination's format.
    dc.select(R::Source, bitmap);
    dc.select(R::Save, destination.createCompatibleBitmap(w, h));
    dc.select(R::Mask, GdiBitmap::monochrome(w, h));
    dc.select(R::InverseMask, GdiBitmap::monochrome(w, h));
    dc.select(R::Work, destination.createCompatibleBitmap(w, h));

    // Keep the bitmap as it came: the source is masked in place below.
    dc[R::Save].bitBlt(0, 0, w, h, dc[R::Source], 0, 0, RasterOp::SrcCopy);

    // Mask: white where the bitmap has the transparent colour, black elsewhere.
    const int32_t background = dc[R::Source].setBackgroundColour(transparentColour);
    dc[R::Mask].bitBlt(0, 0, w, h, dc[R::Source], 0, 0, RasterOp::SrcCopy);
    dc[R::Source].setBackgroundColour(background);
    dc[R::InverseMask].bitBlt(0, 0, w, h, dc[R::Mask], 0, 0, RasterOp::NotSrcCopy);

    // Destination with holes where the bitmap shows, bitmap with black where it is transparent,
    // combined.
    try {
        dc[R::Work].bitBlt(0, 0, w, h, destination, x, y, RasterOp::SrcCopy);
        dc[R::Work].bitBlt(0, 0, w, h, dc[R::Mask], 0, 0, RasterOp::SrcAnd);
        dc[R::Source].bitBlt(0, 0, w, h, dc[R::InverseMask], 0, 0, RasterOp::SrcAnd);
        dc[R::Work].bitBlt(0, 0, w, h, dc[R::Source], 0, 0, RasterOp::SrcPaint);
        destination.bitBlt(x, y, w, h, dc[R::Work], 0, 0, RasterOp::SrcCopy);
    } catch (const AutomationError &) {
        // The caller's bitmap may already be masked; it must not stay that way.
        dc[R::Source].bitBlt(0, 0, w, h, dc[R::Save], 0, 0, RasterOp::SrcCopy);
        throw;
    }
    dc[R::Source].bitBlt(0, 0, w, h, dc[R::Save], 0, 0, RasterOp::SrcCopy);
}

void DrawTransparent(const DispatchPtr &destination, const std::shared_ptr<GdiBitmap> &bitmap, int16_t x,
                     int16_t y, int32_t transparentColour)
{
    auto *dc = dynamic_cast<DeviceContext *>(destination.get());
    if (!dc)
        AutomationError::raise(errors::TypeMismatch, QStringLiteral("ModDrawTransparent"));
    DrawTransparent(*dc, bitmap, x, y, transparentColour);
}

} // namespace quorvane::ModDrawTransparent
