#pragma once

#include "windows/TwipsMapping.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace quorvane {

class KeyPadEntry;

// The numeric keypad on screen ("FormKeypad"): a prompt, the number field and the keys, for one
// number typed with the finger. The keys change the entry; Enter and Cancel close the dialog.
// The layout is the keypad's own button grid in twips, sized by a ScreenRes of its own.
class KeyPadDialog : public QDialog {
    Q_OBJECT
public:
    KeyPadDialog(KeyPadEntry &entry, const QString &prompt, bool secure, QWidget *parent = nullptr);

    QPushButton *key(const QString &name) const;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *makeKey(const QString &name, const QString &caption);
    void refresh();
    void layOut();

    KeyPadEntry &m_entry;
    bool m_secure;
    TwipsMapping m_mapping;
    QLabel *m_prompt = nullptr;
    QWidget *m_numberBox = nullptr;
    QLabel *m_number = nullptr;
    std::array<QPushButton *, 10> m_digits{};
    QPushButton *m_period = nullptr;
    QPushButton *m_sign = nullptr;
    QPushButton *m_del = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_enter = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace quorvane
