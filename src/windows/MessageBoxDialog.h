#pragma once

#include "windows/TwipsMapping.h"

#include <QDialog>
#include <QSizeF>

#include <vector>

class QLabel;
class QPushButton;

namespace quorvane {

// The agent's own message box ("frmMessageBox"): the message, an icon and the buttons of a
// classic message-box style, with button texts from the string tables, sized to its text, modal
// and on top. It has no close box: only its buttons close it, and the button pressed gives its
// result (OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6, No 7).
class MessageBoxDialog : public QDialog {
    Q_OBJECT
public:
    explicit MessageBoxDialog(QWidget *parent = nullptr);

    // Everything but showing it: buttons, default button, icon, size and place.
    void setUp(const QString &text, int16_t style, const QString &title, bool touch);
    // setUp, then shown modally; the result of the button pressed.
    int16_t Initialize(const QString &text, int16_t style, const QString &title, bool touch);
    int16_t ReturnCode() const { return m_returnCode; }

    const std::vector<QPushButton *> &buttons() const { return m_buttons; }
    // The button giving a result, or none.
    QPushButton *buttonFor(int16_t result) const;
    int defaultButton() const { return m_defaultButton; }
    bool iconShown() const { return m_iconShown; }
    const TwipsMapping &mapping() const { return m_mapping; }
    QLabel *messageLabel() const { return m_message; }
    QLabel *iconLabel() const { return m_icon; }
    // The window's caption and border around the client area, in twips.
    QSizeF frameTwips() const;
    // The window's outer size in twips, frame included, as the layout gives it.
    QSizeF outerTwips() const { return m_outer; }

    // The buttons of a style's button field, in the order shown, as (text id, result).
    static std::vector<std::pair<int32_t, int16_t>> buttonSet(int16_t style);
    // The result of a style's box closed other than by a button.
    static int16_t escapeAnswer(int16_t style);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void addButton(int32_t textId, int16_t result, bool touch, double width, double height, double fontSize);
    void sizeToText(const QString &text, bool touch, double labelFontSize, double buttonWidth, double buttonHeight);
    void placeButtons();

    TwipsMapping m_mapping;
    QLabel *m_icon = nullptr;
    QLabel *m_message = nullptr;
    std::vector<QPushButton *> m_buttons;
    QPushButton *m_cancelButton = nullptr;
    int m_defaultButton = 1;
    bool m_iconShown = false;
    int16_t m_returnCode = 0;
    int16_t m_escapeAnswer = 1;
    QSizeF m_outer;
};

} // namespace quorvane
