#pragma once

#include <QChar>
#include <QString>

namespace quorvane {

// What the numeric keypad's keys do to the number being typed, apart from any window: digits,
// the decimal separator (once), the sign (toggled at the front), Del, Clear, Enter and Cancel.
class KeyPadEntry {
public:
    // One request: the flags and the value Cancel returns ("0" when the request gave none).
    void start(bool integerOnly, bool unsignedOnly, const QString &initial, QChar decimalSeparator);

    void digit(int d);
    // False (and nothing changes) when the text already has a separator or decimals are refused.
    bool decimalPoint();
    void sign();
    void del();
    void clear();
    void enter();
    void cancel();

    const QString &text() const { return m_text; }
    // The number field: the text, or one "*" per character when secure.
    QString shown(bool secure) const;
    bool integerOnly() const { return m_integerOnly; }
    bool unsignedOnly() const { return m_unsigned; }
    QChar decimalSeparator() const { return m_separator; }
    // The entered text as a double (locale rules; 0 when it is no number).
    double toDouble() const;
    // Rounded to the nearest 32-bit integer, halves to even; 0 when it is no number or too large.
    int32_t toLong() const;

private:
    QString m_text;
    QString m_initial;
    QChar m_separator = u'.';
    bool m_integerOnly = false;
    bool m_unsigned = false;
};

} // namespace quorvane
