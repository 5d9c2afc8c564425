#pragma once

#include "platform/Help.h"

#include <memory>

class QTextBrowser;

namespace quorvane {

// The agent's own help viewer: one window that shows an HTML help file scrolled to the topic of
// the context, or the topic of a text help file. Install it once the GUI is up:
//     static HelpWindow help;  HelpViewer::install(&help);
class HelpWindow : public HelpViewer {
public:
    HelpWindow();
    ~HelpWindow() override;

    int32_t show(quintptr window, const QString &file, Kind kind, int32_t context) override;

    // The window's browser (created on first use), for layout and tests.
    QTextBrowser *browser();

private:
    std::unique_ptr<QTextBrowser> m_browser;
};

} // namespace quorvane
