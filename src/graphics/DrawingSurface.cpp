/*
 * Forwards each DrawingSurface member to the wrapped automation object by member name and converts
 * the returned Variant to the declared type. Nothing is cached: every getter reads the surface
 * again and every setter writes straight through, so two DrawingSurface views of one object always
 * agree. Errors from the call or the conversion reach the caller unchanged.
 */
#include "graphics/DrawingSurface.h"

#include "automation/AutomationError.h"

namespace quorvane {

int16_t DrawingSurface::drawStyle() const { return m_surface->get(u"DrawStyle").toInt16(); }
void DrawingSurface::setDrawStyle(int16_t style) const { m_surface->put(u"DrawStyle", style); }
int16_t DrawingSurface::drawWidth() const { return m_surface->get(u"DrawWidth").toInt16(); }
void DrawingSurface::setDrawWidth(int16_t width) const { m_surface->put(u"DrawWidth", width); }
int32_t DrawingSurface::foreColor() const { return m_surface->get(u"ForeColor").toInt32(); }
void DrawingSurface::setForeColor(int32_t colour) const { m_surface->put(u"ForeColor", colour); }
int16_t DrawingSurface::fillStyle() const { return m_surface->get(u"FillStyle").toInt16(); }
void DrawingSurface::setFillStyle(int16_t style) const { m_surface->put(u"FillStyle", style); }
int32_t DrawingSurface::fillColor() const { return m_surface->get(u"FillColor").toInt32(); }
void DrawingSurface::setFillColor(int32_t colour) const { m_surface->put(u"FillColor", colour); }

float DrawingSurface::height() const { return m_surface->get(u"Height").toSingle(); }
float DrawingSurface::width() const { return m_surface->get(u"Width").toSingle(); }
float DrawingSurface::left() const { return m_surface->get(u"Left").toSingle(); }
float DrawingSurface::top() const { return m_surface->get(u"Top").toSingle(); }

void DrawingSurface::clear() const { m_surface->call(u"Cls"); }

void DrawingSurface::line(int16_t flags, float x1, float y1, float x2, float y2) const
{
    // The values are passed in the order flags, x1, y1, x2, y2, colour; the colour is given as an
    // explicit int32_t so that the surface receives a Long.
    m_surface->call(u"Line", flags, x1, y1, x2, y2, int32_t(0));
}

void DrawingSurface::circle(int16_t flags, float x, float y, float radius, float start, float end, float aspect) const
{
    // The zero colour sits between radius and start, so start, end and aspect keep their own
    // positions even when left at 0.
    m_surface->call(u"Circle", flags, x, y, radius, int32_t(0), start, end, aspect);
}

void DrawingSurface::deviceArc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                               int32_t yStart, int32_t xEnd, int32_t yEnd) const
{
    // hdc is read again on every call, because the surface may hand out a different context or
    // none at all.
    const DispatchPtr hdc = m_surface->get(u"hdc").toObject();
    // A missing context raises ObjectNotSet under the surface's error source, so the error reads
    // as coming from the surface.
    if (!hdc)
        AutomationError::raise(errors::ObjectNotSet, m_surface->errorSource());
    // Arc is called by name, so any hdc object with an Arc member works; for a DeviceContext the
    // call reaches DeviceContext::Arc with the same eight values.
    hdc->call(u"Arc", left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

} // namespace quorvane
