/*
 * Builds the pendant's tool window: a fixed-pitch position label, a state label and a row of Touch
 * and Delete buttons, stacked top to bottom. setReadout rewrites both labels and enables or
 * disables the buttons from the caller's state each time it is called, so the pendant holds no
 * state of its own beyond its widgets.
 */
#include "hostgui/Pendant.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane::hostgui {

Pendant::Pendant(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("pendant"));
    setWindowTitle(tr("Pendant"));
    // Showing the window could otherwise activate it; with this attribute it appears without
    // becoming the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("pendantPosition"));
    // A fixed-width font keeps the digits in the same columns as the position changes.
    m_position->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("pendantState"));
    m_touch = new QPushButton(tr("Touch"), this);
    m_delete = new QPushButton(tr("Delete"), this);
    m_touch->setObjectName(QStringLiteral("pendantTouch"));
    m_delete->setObjectName(QStringLiteral("pendantDelete"));
    // Buttons a gloved hand finds: large, and they never take the focus from the wizard.
    for (QPushButton *b : {m_touch, m_delete}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(48);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_touch);
    buttons->addWidget(m_delete);
    layout->addWidget(m_position);
    layout->addWidget(m_state);
    layout->addLayout(buttons);
}

void Pendant::setReadout(const QString &position, bool online, bool dcc, bool measuring)
{
    m_position->setText(position);
    // For example, online without DCC reads "online   manual", with three spaces between the two
    // words.
    m_state->setText(QStringLiteral("%1   %2").arg(online ? tr("online") : tr("offline"), dcc ? tr("DCC") : tr("manual")));
    // Only `measuring` decides whether the buttons work; online and DCC change the text alone.
    m_touch->setEnabled(measuring);
    m_delete->setEnabled(measuring);
}

} // namespace quorvane::hostgui
