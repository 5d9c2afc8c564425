/*
 * Builds the keypad window around a KeyPadEntry the caller owns and has already started. Each
 * key's slot applies one entry operation and then calls refresh, which redraws the number field
 * and enables Enter only while the field is not empty. Enter commits the entry and accepts.
 * Cancel, Escape and a close all go through reject, which restores the entry's initial text.
 * layOut places everything on a twips grid sized from the screen and centres the fixed-size
 * window.
 */
#include "windows/KeyPadDialog.h"

#include "platform/ResStrings.h"
#include "platform/ScreenMetrics.h"
#include "ui/ScreenRes.h"
#include "windows/FormRoutines.h"
#include "windows/KeyPadEntry.h"
#include "windows/ScreenResControls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace quorvane {

KeyPadDialog::KeyPadDialog(KeyPadEntry &entry, const QString &prompt, bool secure, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_entry(entry), m_secure(secure),
      m_mapping(TwipsMapping::of(ScreenMetrics::current()))
{
    setObjectName(QStringLiteral("FormKeypad"));
    setAccessibleName(GetResString(40077));
    setWindowTitle(GetResString(40077));
    setModal(true);
    m_prompt = new QLabel(prompt, this);
    m_prompt->setObjectName(QStringLiteral("lblPrompt"));
    m_numberBox = new QWidget(this);
    m_numberBox->setObjectName(QStringLiteral("picNumber"));
    // The number box fills its background from its palette, set to white just below.
    m_numberBox->setAutoFillBackground(true);
    QPalette white = m_numberBox->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_numberBox->setPalette(white);
    m_number = new QLabel(m_numberBox);
    m_number->setObjectName(QStringLiteral("lblNumber"));
    m_number->setAccessibleDescription(GetResString(40112));
    m_number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int d = 0; d < 10; ++d) {
        static const char *const names[] = {"cmdZero", "cmdOne", "cmdTwo", "cmdThree", "cmdFour",
                                            "cmdFive", "cmdSix", "cmdSeven", "cmdEight", "cmdNine"};
        m_digits[std::size_t(d)] = makeKey(QString::fromLatin1(names[d]), QString::number(d));
        connect(m_digits[std::size_t(d)], &QPushButton::clicked, this, [this, d] {
            m_entry.digit(d);
            refresh();
        });
    }
    m_period = makeKey(QStringLiteral("cmdPeriod"), QString(entry.decimalSeparator()));
    connect(m_period, &QPushButton::clicked, this, [this] {
        // A refused separator, on an integer-only request or when one is already typed, beeps and
        // leaves the text unchanged.
        if (!m_entry.decimalPoint())
            QApplication::beep();
        refresh();
    });
    m_sign = makeKey(QStringLiteral("cmdSign"), QStringLiteral("+/-"));
    connect(m_sign, &QPushButton::clicked, this, [this] {
        m_entry.sign();
        refresh();
    });
    m_del = makeKey(QStringLiteral("cmdDel"), GetResString(40080));
    connect(m_del, &QPushButton::clicked, this, [this] {
        m_entry.del();
        refresh();
    });
    m_clear = makeKey(QStringLiteral("cmdClear"), GetResString(40079));
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_entry.clear();
        refresh();
    });
    m_enter = makeKey(QStringLiteral("cmdEnter"), GetResString(40078));
    connect(m_enter, &QPushButton::clicked, this, [this] {
        m_entry.enter();
        // enter turns an empty text into "0" before the dialog accepts.
        accept();
    });
    m_cancel = makeKey(QStringLiteral("cmdCancel"), GetResString(40005));
    connect(m_cancel, &QPushButton::clicked, this, &KeyPadDialog::reject);
    // The flags are read from the entry, so it must be started before the dialog is built.
    m_period->setEnabled(!entry.integerOnly());
    m_sign->setEnabled(!entry.unsignedOnly());
    // The system font goes on first; the number's Courier New is set afterwards so that it is not
    // replaced.
    ApplySystemFont(*this, m_mapping, UserDefaultLcid());
    QFont number(QStringLiteral("Courier New"));
    number.setBold(true);
    m_mapping.setPointSize(number, 20.25);
    m_number->setFont(number);
    layOut();
    // start leaves the field empty, so Enter begins disabled.
    refresh();
}

QPushButton *KeyPadDialog::makeKey(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    // The keys whose caption is a symbol are named in words.
    if (name == u"cmdPeriod")
        button->setAccessibleName(GetResString(40110));
    else if (name == u"cmdSign")
        button->setAccessibleName(GetResString(40111));
    // No key becomes the dialog's default when it takes focus.
    button->setAutoDefault(false);
    return button;
}

QPushButton *KeyPadDialog::key(const QString &name) const { return findChild<QPushButton *>(name); }

void KeyPadDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is Cancel; the keypad takes no typed digits, only its keys.
    if (event->key() == Qt::Key_Escape) {
        // Clicking Cancel sends Escape through the same reject path as the key.
        m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KeyPadDialog::reject()
{
    // Every way out but Enter is Cancel: the Cancel key, Escape and the window manager's close
    // give back the initial value, never what was half typed.
    m_entry.cancel();
    QDialog::reject();
}

void KeyPadDialog::refresh()
{
    m_number->setText(m_entry.shown(m_secure));
    // The number is the field's name, so a screen reader announces every change of it.
    m_number->setAccessibleName(m_number->text().isEmpty() ? GetResString(40112) : m_number->text());
    // Enter is offered only once something has been typed.
    m_enter->setEnabled(!m_number->text().isEmpty());
}

void KeyPadDialog::layOut()
{
    ScreenRes scaling;
    scaling.initialize(ScreenMetrics::current());
    screenres::SetAllCommands(scaling, m_mapping, *this);
    screenres::SetAllLabels(scaling, m_mapping, *this);
    QFont prompt = m_prompt->font();
    prompt.setBold(true);
    // The prompt is bold and never smaller than 12 points.
    m_mapping.setPointSize(prompt, std::max<double>(12, scaling.labelFontSize()));
    m_prompt->setFont(prompt);
    const double w = scaling.cmdButtonWidth();
    const double h = scaling.cmdButtonHeight();
    // Columns and rows step by one key plus 120 twips, from a 120 twip left margin and a grid top
    // at 1380; with w = 1200, x is 120, 1440, 2760 and 4080.
    const double x[] = {120, w + 240, 2 * w + 360, 3 * w + 480};
    const double y[] = {1380, h + 1500, 2 * h + 1620, 3 * h + 1740};
    // The rows run from 7-8-9 at the top down to 0, separator and sign, as on a calculator.
    const std::array<std::array<QPushButton *, 3>, 4> rows{{{m_digits[7], m_digits[8], m_digits[9]},
                                                            {m_digits[4], m_digits[5], m_digits[6]},
                                                            {m_digits[1], m_digits[2], m_digits[3]},
                                                            {m_digits[0], m_period, m_sign}}};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            m_mapping.place(*rows[r][c], x[c], y[r], w, h);
    m_mapping.place(*m_clear, x[3], y[0], w, h);
    m_mapping.place(*m_del, x[3], y[1], w, h);
    // Enter takes the fourth column's last two rows.
    m_mapping.place(*m_enter, x[3], y[2], w, 2 * h + 135);
    // The width of the grid is four keys and three 120 twip gaps: with w = 1200 that is 5160, and
    // the window is 5400 with its two margins.
    const double o = 4 * w + 360;
    m_mapping.place(*m_prompt, 120, 60, o, 540);
    m_mapping.place(*m_numberBox, 120, 660, o, 600);
    // The number label sits 60 twips inside the box and is 200 narrower, which leaves 140 twips
    // clear on its right for the right-aligned digits.
    m_mapping.place(*m_number, 60, 0, o - 200, 600);
    const double width = o + 240;
    // Cancel, three keys wide, goes 240 twips below the last row, whose bottom is at 4h + 1740.
    const double cancelTop = 4 * h + 1980;
    m_mapping.place(*m_cancel, (width - 3 * w) / 2, cancelTop, 3 * w, h);
    const double height = cancelTop + h + 120;
    setFixedSize(m_mapping.toPixelsX(width), m_mapping.toPixelsY(height));
    const ScreenMetrics screen = ScreenMetrics::current();
    // The window is centred on the screen, using the size fixed just above.
    move((screen.widthPixels - this->width()) / 2, (screen.heightPixels - this->height()) / 2);
}

} // namespace quorvane
