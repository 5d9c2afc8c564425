#pragma once

#include <QFont>
#include <QObject>

#include <cstdint>

class QLineEdit;
class QWidget;

namespace quorvane {

class TwipsMapping;

// The routines every window of the agent uses when it loads and when the operator types numbers.

// Gives the form and all its controls the system's interface font, keeping each control's bold,
// italic and size; then raises small sizes to what the user's language can still be read at:
// 9 points for Chinese, Japanese and Korean (LCIDs 1028, 1041, 1042, 2052), else 8 points.
void ApplySystemFont(QWidget &form, const TwipsMapping &mapping, int32_t userLcid);
// The user's language as a Windows LCID (from the system locale).
int32_t UserDefaultLcid();

// Lets a typed character through (true) or refuses it (false, with a beep): digits and backspace
// always pass; "-" only at the start of the text, where allowed and not already there outside the
// selection; the decimal separator where allowed and not already there outside the selection.
bool FilterNumericKey(QChar key, const QLineEdit &box, bool negativesAllowed, bool decimalsAllowed);

// The font made smaller, half a point at a time down to `minimumPoints`, until `text` fits
// `widthPixels` in one line: a caption translated into a longer word still shows whole in a
// control whose size the layout fixes. A text that fits keeps the font as it is.
QFont FontToFit(QFont font, const QString &text, int widthPixels, double minimumPoints = 6);

// Selects the whole text, or puts the caret at the start with nothing selected.
void SelectText(QLineEdit &box, bool selectAll);

// FilterNumericKey as an event filter on a text box: refused keys never reach it.
class NumericKeyFilter : public QObject {
    Q_OBJECT
public:
    NumericKeyFilter(QLineEdit &box, bool negativesAllowed, bool decimalsAllowed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit &m_box;
    bool m_negatives;
    bool m_decimals;
};

} // namespace quorvane
