/*
 * Helpers every form calls. They move fonts to the system face with a minimum size for the user's
 * language, shrink captions to fit, and filter numeric text boxes key by key. FilterNumericKey
 * holds the key rules; NumericKeyFilter applies them as an event filter and swallows a refused key
 * with a beep.
 */
#include "windows/FormRoutines.h"

#include "automation/NumberLocale.h"
#include "windows/TwipsMapping.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

namespace quorvane {

namespace {

// The LCIDs that get the 9 point floor instead of 8.
bool cjk(int32_t lcid) { return lcid == 1028 || lcid == 1041 || lcid == 1042 || lcid == 2052; }

void applyTo(QWidget &widget, const QString &face, const TwipsMapping &mapping, int32_t lcid)
{
    QFont font = widget.font();
    const bool bold = font.bold();
    const bool italic = font.italic();
    // A pixel-sized font is turned into points through twips, at 20 twips to the point, so 165
    // twips give 8.25 points.
    double points = font.pixelSize() > 0 ? mapping.toTwipsY(font.pixelSize()) / 20.0 : font.pointSizeF();
    font.setFamily(face);
    font.setBold(bold);
    font.setItalic(italic);
    // For CJK, anything below 9 points becomes 9; otherwise anything at or below 8 becomes 8, so
    // 7.5 becomes 8 and 8.25 stays.
    if (cjk(lcid) ? points < 9 : points <= 8)
        points = cjk(lcid) ? 9 : 8;
    mapping.setPointSize(font, points);
    widget.setFont(font);
}

} // namespace

void ApplySystemFont(QWidget &form, const TwipsMapping &mapping, int32_t userLcid)
{
    const QString face = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    applyTo(form, face, mapping, userLcid);
    // findChildren is recursive, so controls nested in frames are reached too.
    for (QWidget *child : form.findChildren<QWidget *>())
        applyTo(*child, face, mapping, userLcid);
}

int32_t UserDefaultLcid()
{
    switch (QLocale::system().language()) {
    // Chinese for Taiwan maps to 1028 and any other Chinese territory to 2052; unlisted languages
    // fall back to 1033.
    case QLocale::Chinese: return QLocale::system().territory() == QLocale::Taiwan ? 1028 : 2052;
    case QLocale::Japanese: return 1041;
    case QLocale::Korean: return 1042;
    case QLocale::German: return 1031;
    default: return 1033;
    }
}

bool FilterNumericKey(QChar key, const QLineEdit &box, bool negativesAllowed, bool decimalsAllowed)
{
    const QChar separator = NumberLocale::current().decimalSeparator();
    const QString text = box.text();
    const QString selected = box.selectedText();
    // Where the typed key lands: the start of the selection it would replace, else the caret.
    const int selectionStart = box.hasSelectedText() ? box.selectionStart() : box.cursorPosition();
    // Only ASCII digits pass; digits of other scripts are refused.
    if (key.isDigit() && key.unicode() < 128)
        return true;
    if (key == u'\b')
        return true;
    if (key == u'-')
        return selectionStart == 0 && negativesAllowed && !(text.contains(u'-') && !selected.contains(u'-'));
    if (key == separator)
        return decimalsAllowed && !(text.contains(separator) && !selected.contains(separator));
    return false;
}

void SelectText(QLineEdit &box, bool selectAll)
{
    if (selectAll)
        box.selectAll();
    else
        box.setCursorPosition(0), box.deselect();
}

NumericKeyFilter::NumericKeyFilter(QLineEdit &box, bool negativesAllowed, bool decimalsAllowed)
    : QObject(&box), m_box(box), m_negatives(negativesAllowed), m_decimals(decimalsAllowed)
{
    // The filter is the box's child, so it is deleted with the box.
    box.installEventFilter(this);
}

QFont FontToFit(QFont font, const QString &text, int widthPixels, double minimumPoints)
{
    // A font given in pixels is measured in points like any other.
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(QFontInfo(font).pointSizeF());
    // The loop never goes below minimumPoints: from 9 points with the default 6, the last size
    // tried is 6, and a text still too wide is left at 6.
    while (QFontMetrics(font).horizontalAdvance(text) > widthPixels && font.pointSizeF() - 0.5 >= minimumPoints)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

bool NumericKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_box || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Editing and moving keys are the box's own; only typed characters are filtered.
    if (text.size() != 1 || !text[0].isPrint()) {
        if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text[0].isPrint())
            return false;
    }
    if (FilterNumericKey(text[0], m_box, m_negatives, m_decimals))
        return false;
    QApplication::beep();
    // Returning true consumes the key, so the box never sees it.
    return true;
}

} // namespace quorvane
