#pragma once

#include "automation/ScopedOverride.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane {

// Help files and help topics. The two kinds of help file are an HTML file (<stem><code>.html,
// one page whose topics carry the context number as their id, e.g. id="30042") and a plain text
// file (<stem><code>.txt, topics opened by a line "@30042 Title"). They are searched like this:
//
//   1. program directory, LanguageCode(lcid), .html     5. program directory, LanguageCode(lcid), .txt
//   2. InstallBinDirectory, LanguageCode(lcid), .html   6. InstallBinDirectory, LanguageCode(lcid), .txt
//   3. program directory, "ENU", .html                  7. program directory, "ENU", .txt
//   4. InstallBinDirectory, "ENU", .html                8. InstallBinDirectory, "ENU", .txt
//
// The first existing file becomes the program's help file.

// True when one of the candidates exists; it then becomes the help file. False (help file
// unchanged) when none exists or anything fails on the way.
bool FindHelpFile(int32_t lcid, const QString &stem);

// Shows the topic of a help context in the help viewer: HTML help for a file ending in ".html"
// (any case), text help otherwise. Returns the viewer's result (non-zero when shown), 0 when
// there is no help file.
int32_t ShowHelpContext(quintptr window, int32_t context);

// The program's help file ("" until one is found or set).
QString HelpFile();
void SetHelpFile(const QString &file);

// The text of a topic in a plain-text help file: its title line (without "@<context> ") and the
// lines up to the next topic, trailing blank lines dropped. Empty when there is no such topic.
std::optional<QString> TextHelpTopic(const QString &file, int32_t context);

// Where and how help is shown. The process has one viewer; by default the desktop's browser
// (for HTML, at the topic's anchor) or text viewer, started only when a desktop session is
// there; a GUI installs its own help window, tests a recorder.
class HelpViewer {
public:
    enum class Kind { Html, Text };

    virtual ~HelpViewer() = default;
    // Shows the topic; returns non-zero when it was shown.
    virtual int32_t show(quintptr window, const QString &file, Kind kind, int32_t context) = 0;

    static HelpViewer &current();
    static void install(HelpViewer *viewer); // nullptr: back to the desktop viewer

    // The installed viewer (nullptr: the desktop viewer).
    static HelpViewer *&installed();

    struct Scope : ScopedOverride<HelpViewer *> {
        explicit Scope(HelpViewer &viewer) : ScopedOverride(installed(), &viewer) {}
    };
};

// Opens help with the desktop's own programs (xdg-open): an HTML file at "#<context>", a text
// topic as a small temporary text file. Does nothing and returns 0 without a desktop session.
class DesktopHelpViewer : public HelpViewer {
public:
    int32_t show(quintptr window, const QString &file, Kind kind, int32_t context) override;
};

// Remembers every request and answers with `result`.
class RecordingHelpViewer : public HelpViewer {
public:
    struct Request {
        quintptr window;
        QString file;
        Kind kind;
        int32_t context;
    };
    int32_t show(quintptr window, const QString &file, Kind kind, int32_t context) override
    {
        m_requests.push_back({window, file, kind, context});
        return result;
    }
    const std::vector<Request> &requests() const { return m_requests; }
    int32_t result = 1;

private:
    std::vector<Request> m_requests;
};

} // namespace quorvane
