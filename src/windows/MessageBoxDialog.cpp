#include "windows/MessageBoxDialog.h"

#include "platform/ResStrings.h"
#include "platform/ScreenMetrics.h"
#include "ui/ScreenRes.h"
#include "windows/Artwork.h"
#include "windows/CommandButton.h"
#include "windows/FormRoutines.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace quorvane {

namespace {

// The design: outer size 5430 x 1830 twips, the icon at (180, 360) 510 square, the template
// button 1275 x 345, the message at (1020, 120).
constexpr double DesignWidth = 5430;
constexpr double DesignHeight = 1830;
constexpr double IconLeft = 180;
constexpr double IconTop = 360;
constexpr double IconSize = 510;
constexpr double TemplateWidth = 1275;
constexpr double TemplateHeight = 345;
constexpr double MessageTop = 120;
// The caption and border of a fixed dialog where the platform draws none (offscreen): the
// sizes below are the window's outer ones, so they count a frame all the same.
constexpr double ClassicFrameWidth = 90;
constexpr double ClassicFrameHeight = 405;

double round(double v) { return std::nearbyint(v); }

} // namespace

MessageBoxDialog::MessageBoxDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_mapping(TwipsMapping::of(ScreenMetrics::current()))
{
    setObjectName(QStringLiteral("frmMessageBox"));
    setWindowTitle(QStringLiteral("Message Box"));
    setModal(true);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("picIcon"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMsg"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_outer = QSizeF(DesignWidth, DesignHeight);
    m_mapping.resize(*this, DesignWidth - ClassicFrameWidth, DesignHeight - ClassicFrameHeight);
    m_mapping.place(*m_icon, IconLeft, IconTop, IconSize, IconSize);
}

std::vector<std::pair<int32_t, int16_t>> MessageBoxDialog::buttonSet(int16_t style)
{
    const std::pair<int32_t, int16_t> ok{40004, 1}, cancel{40005, 2}, abort{40085, 3}, retry{40086, 4},
        ignore{40087, 5}, yes{40006, 6}, no{40007, 7};
    switch (style & 0x000F) {
    case 1: return {ok, cancel};
    case 2: return {abort, retry, ignore};
    case 3: return {yes, no, cancel};
    case 4: return {yes, no};
    case 5: return {retry, cancel};
    // 0, and the values no caller uses: a box must always have a way to close.
    default: return {ok};
    }
}

int16_t MessageBoxDialog::escapeAnswer(int16_t style)
{
    // The answer that takes nothing on: Cancel where the style has it, else No, else the first
    // button (OK alone, Abort of Abort/Retry/Ignore).
    const auto set = buttonSet(style);
    for (const int16_t preferred : {int16_t(2), int16_t(7)})
        for (const auto &button : set)
            if (button.second == preferred)
                return preferred;
    return set.front().second;
}

QPushButton *MessageBoxDialog::buttonFor(int16_t result) const
{
    for (QPushButton *button : m_buttons)
        if (button->property("tag").toInt() == result)
            return button;
    return nullptr;
}

void MessageBoxDialog::addButton(int32_t textId, int16_t result, bool touch, double width, double height,
                                 double fontSize)
{
    // A caption the language makes longer than the button ("Wiederholen") is set smaller, not cut.
    auto *button = new CommandButton(GetResString(textId), this);
    const int index = int(m_buttons.size()) + 1;
    button->setObjectName(QStringLiteral("cmdButton%1").arg(index));
    button->setAccessibleName(button->text());
    button->setProperty("tag", int(result));
    button->setAutoDefault(false);
    m_mapping.resize(*button, width, height);
    if (touch)
        m_mapping.setPointSize(*button, fontSize);
    connect(button, &QPushButton::clicked, this, [this, result] {
        m_returnCode = result;
        done(result);
    });
    if (result == 2)
        m_cancelButton = button;
    button->show();
    m_buttons.push_back(button);
}

void MessageBoxDialog::setUp(const QString &text, int16_t style, const QString &title, bool touch)
{
    ScreenRes scaling;
    scaling.initialize(ScreenMetrics::current());
    scaling.setTouchScreen(true);
    setWindowTitle(title);
    ApplySystemFont(*this, m_mapping, UserDefaultLcid());
    const double buttonWidth = touch ? scaling.cmdButtonWidth() : TemplateWidth;
    const double buttonHeight = touch ? scaling.cmdButtonHeight() : TemplateHeight;
    for (const auto &[id, result] : buttonSet(style))
        addButton(id, result, touch, buttonWidth, buttonHeight, scaling.cmdButtonFontSize());
    m_escapeAnswer = escapeAnswer(style);
    const int count = int(m_buttons.size());
    m_defaultButton = 1;
    if ((style & 0x0300) == 0x100 && count > 1)
        m_defaultButton = 2;
    else if ((style & 0x0300) == 0x200 && count > 2)
        m_defaultButton = 3;
    m_buttons[std::size_t(m_defaultButton - 1)]->setDefault(true);
    static const std::tuple<int, const char *, int32_t> icons[] = {
        {16, "Critical", 40119}, {32, "Question", 40120}, {48, "Exclamation", 40121}, {64, "Information", 40122}};
    m_iconShown = false;
    for (const auto &[value, key, name] : icons)
        if ((style & 0x00F0) == value) {
            m_icon->setPixmap(artwork::icon(QString::fromLatin1(key), m_icon->width(), m_icon->devicePixelRatioF()));
            m_icon->setAccessibleName(GetResString(name));
            m_iconShown = true;
        }
    m_icon->setVisible(m_iconShown);
    m_message->setText(text);
    m_message->setAccessibleName(text);
    sizeToText(text, touch, scaling.labelFontSize(), buttonWidth, buttonHeight);
    placeButtons();
    const ScreenMetrics screen = ScreenMetrics::current();
    move((screen.widthPixels - m_mapping.toPixelsX(m_outer.width())) / 2,
         (screen.heightPixels - m_mapping.toPixelsY(m_outer.height())) / 2);
}

void MessageBoxDialog::sizeToText(const QString &text, bool touch, double labelFontSize, double buttonWidth,
                                  double buttonHeight)
{
    const ScreenMetrics screen = ScreenMetrics::current();
    const double tx = m_mapping.twipsPerPixelX();
    const double maxWidth = round(screen.widthTwips() - 3000);
    const double top0 = MessageTop;
    const double minWidth = std::max(3700.0, round(double(m_buttons.size()) * (buttonWidth + 150) + 150));
    QFont font = m_message->font();
    if (touch)
        m_mapping.setPointSize(font, labelFontSize);
    m_message->setFont(font);
    setFont(font);
    double w = round(m_mapping.textWidth(font, text) + 4 * tx);
    double iconRight = 0;
    double left = 150;
    if (m_iconShown) {
        iconRight = round(IconLeft + IconSize);
        left = 150 + iconRight;
    }
    if (left + w + 150 < minWidth)
        w = minWidth - 300;
    if (left + w + 150 > maxWidth)
        w = maxWidth - iconRight - 300;
    const double frame = round(frameTwips().height() + top0);
    const int wrapPixels = std::max(1, int(w) / int(round(tx)));
    const QRect wrapped =
        QFontMetrics(font).boundingRect(QRect(0, 0, wrapPixels, 100000), Qt::TextWordWrap | Qt::AlignLeft, text);
    const double h = round(wrapped.height() * m_mapping.twipsPerPixelY() + frame);
    double space = round(buttonHeight + 300);
    if (h + space < 1080)
        space = 1080;
    m_outer = QSizeF(iconRight + w + 300, h + space);
    m_mapping.place(*m_message, left, top0, w, h);
    if (m_iconShown)
        m_mapping.move(*m_icon, IconLeft, std::max(top0, round((h - IconSize) / 2 - top0)));
}

void MessageBoxDialog::placeButtons()
{
    QPushButton &first = *m_buttons.front();
    const double bw = m_mapping.width(first);
    const double bh = m_mapping.height(first);
    const double step = round(bw + 150);
    const double x = round(m_outer.width() - bw - 150);
    const double y = round(m_outer.height() - bh - 450);
    m_mapping.move(first, x, y);
    m_outer.setHeight(y + bh + 600);
    const int count = int(m_buttons.size());
    for (int i = 1; i <= count; ++i)
        m_mapping.move(*m_buttons[std::size_t(i - 1)], x - (count - i) * step, y);
    // The controls sit in the client area, whose size is the outer size less the frame.
    const QSizeF frame = frameTwips();
    m_mapping.resize(*this, m_outer.width() - frame.width(), m_outer.height() - frame.height());
    setFixedSize(size());
}

QSizeF MessageBoxDialog::frameTwips() const
{
    // The layout measures the outer window, caption and border included, while the controls sit
    // in the client area. A frame the window manager has drawn is known once shown; before that,
    // and where there is none (offscreen), the classic one stands in.
    const QRect outer = frameGeometry();
    return QSizeF(std::max(m_mapping.toTwipsX(outer.width() - width()), ClassicFrameWidth),
                  std::max(m_mapping.toTwipsY(outer.height() - height()), ClassicFrameHeight));
}

int16_t MessageBoxDialog::Initialize(const QString &text, int16_t style, const QString &title, bool touch)
{
    setUp(text, style, title, touch);
    exec();
    return m_returnCode;
}

void MessageBoxDialog::reject()
{
    // A close from outside the buttons (the window manager's close) is the escape answer: a box
    // must never come back with a result that is none of its buttons.
    if (QPushButton *button = buttonFor(m_escapeAnswer))
        button->click();
    else
        QDialog::reject();
}

void MessageBoxDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc presses the Cancel button, and only when there is one; Enter the default button.
    if (event->key() == Qt::Key_Escape) {
        if (m_cancelButton)
            m_cancelButton->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (QPushButton *focused = qobject_cast<QPushButton *>(focusWidget()))
            focused->click();
        else
            m_buttons[std::size_t(m_defaultButton - 1)]->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageBoxDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_buttons.empty())
        m_buttons[std::size_t(m_defaultButton - 1)]->setFocus();
    raise();
}

} // namespace quorvane
