#pragma once

#include "automation/DispatchObject.h"
#include "graphics/RecordedCall.h"

#include <QStringList>

#include <memory>

namespace quorvane {

class RecordingDeviceContext;

// A drawing surface that draws nothing and logs every member call with its arguments, so that
// tests and host vendors can see exactly what a schematic asks of a picture control. Properties
// read back what was last written; the size and position are set from C++.
class RecordingSurface : public DispatchObject<RecordingSurface> {
public:
    using Log = std::vector<RecordedCall>;

    // Width and height in twips; the defaults are the wizard's usual drawing box.
    explicit RecordingSurface(float width = 6000, float height = 4000, float left = 0, float top = 0);
    ~RecordingSurface() override;
    RecordingSurface(const RecordingSurface &) = delete;
    RecordingSurface &operator=(const RecordingSurface &) = delete;

    static const DispatchTable<RecordingSurface> &dispatchTable();
    QString errorSource() const override { return QStringLiteral("RecordingSurface"); }

    const Log &calls() const { return *m_log; }
    QStringList log() const;      // every call as text
    QStringList drawing() const;  // the same without property reads
    void clearLog() { m_log->clear(); }

    // Makes every later call of `member` (surface or "hdc.Arc") raise `number`, as a failing host
    // control would.
    void failOn(const QString &member, int32_t number);

    void setGeometry(float left, float top, float width, float height);

    // Property state, for tests that check what a routine left behind.
    int16_t drawStyle() const { return m_drawStyle; }
    int16_t drawWidth() const { return m_drawWidth; }
    int32_t foreColor() const { return m_foreColor; }
    int16_t fillStyle() const { return m_fillStyle; }
    int32_t fillColor() const { return m_fillColor; }

private:
    friend class RecordingDeviceContext;
    // Logs the call (with the arguments as the member received them), then raises when told to fail.
    void record(QString object, QString member, InvokeKind kind, std::vector<Variant> args);

    std::shared_ptr<Log> m_log = std::make_shared<Log>();
    std::shared_ptr<RecordingDeviceContext> m_hdc;
    QString m_failMember;
    int32_t m_failNumber = 0;
    int16_t m_drawStyle = 0;
    int16_t m_drawWidth = 1;
    int32_t m_foreColor = 0;
    int16_t m_fillStyle = 1;
    int32_t m_fillColor = 0;
    float m_left = 0;
    float m_top = 0;
    float m_width = 0;
    float m_height = 0;
};

} // namespace quorvane
