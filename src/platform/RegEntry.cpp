#include "platform/RegEntry.h"

#include "automation/AutomationError.h"
#include "automation/VariantArray.h"
#include "platform/LanguageCode.h"
#include "platform/Utf8Text.h"

#include <functional>
#include <optional>

namespace quorvane {

namespace {

const QString CreateSource = QStringLiteral("RegEntry.CreateInternal");
const QString OpenSource = QStringLiteral("RegEntry.OpenInternal");
const QString CopySource = QStringLiteral("RegEntry.CopyInternal");
const QString SetSource = QStringLiteral("RegEntry.SetValue");
const QString DeleteSource = QStringLiteral("RegEntry.DeleteInternal");

// A value read hands back at most this many bytes, the size of the buffer a Windows ANSI registry
// read is given; a longer value does not fit and reads as nothing, so that the host and the
// agent read the same setting the same way.
constexpr qsizetype ReadLimitBytes = 255;

QString unableToOpen(const QString &what) { return QStringLiteral("Unable to open key: ") + what; }
QString unableToCreate(const QString &what) { return QStringLiteral("Unable to create key: ") + what; }

struct Subtree {
    QString name;
    std::vector<RegValue> values;
    std::vector<Subtree> children;
};

Subtree snapshot(RegistryStore &store, int64_t key, const QString &name)
{
    Subtree tree;
    tree.name = name;
    tree.values = store.values(key);
    for (const QString &childName : store.subkeyNames(key)) {
        if (const auto child = store.findKey(key, childName))
            tree.children.push_back(snapshot(store, *child, childName));
    }
    return tree;
}

} // namespace

RegEntry::RegEntry() : m_store(RegistryStore::current()), m_rootPath(QStringLiteral("SOFTWARE\\Kestrane")) {}

RegEntry::~RegEntry() { CloseKey(); }

void RegEntry::CloseKey() { m_key = 0; }

QString RegEntry::FullPath(const QString &key) const { return m_rootPath + u'\\' + key; }

QString RegEntry::ValueText(const QByteArray &data, bool *fits)
{
    if (fits)
        *fits = data.size() <= ReadLimitBytes;
    if (data.size() > ReadLimitBytes)
        return {};
    return WholeValueText(data);
}

QString RegEntry::WholeValueText(const QByteArray &data)
{
    QString text = Utf8Text::decode(data);
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

// The levels of a key path to create: empty levels ("A\\\\B", a leading or trailing "\\") name
// no key, so they are skipped and the path opens the same key as without them.
std::optional<QStringList> levelsToCreate(const QString &full)
{
    QStringList parts = full.split(u'\\', Qt::SkipEmptyParts);
    if (parts.isEmpty() || !RegistryStore::splitPath(parts.join(u'\\')))
        return std::nullopt;
    return parts;
}

void RegEntry::CreateKey(const QString &key)
{
    CloseKey();
    const QString full = FullPath(key);
    const auto parts = levelsToCreate(full);
    if (!parts)
        throw AutomationError(ErrCreate, CreateSource, unableToOpen(full));
    int failed = 0;
    try {
        m_key = m_store->createKey(RegistryStore::LocalMachine, *parts, &failed);
    } catch (const RegistryStoreError &) {
        // The innermost level reports "open", every level above it "create": each level above
        // is created on the way down, the last one is what the caller asked to open.
        const bool last = failed >= int(parts->size()) - 1;
        const QString name = parts->value(failed);
        throw AutomationError(ErrCreate, CreateSource, last ? unableToOpen(name) : unableToCreate(name));
    }
}

void RegEntry::OpenKey(const QString &key)
{
    CloseKey();
    const QString full = FullPath(key);
    const auto id = m_store->findKey(RegistryStore::LocalMachine, full);
    if (!id)
        throw AutomationError(ErrOpen, OpenSource, unableToOpen(full));
    m_key = *id;
}

bool RegEntry::TestKey(const QString &key)
{
    return m_store->findKey(RegistryStore::LocalMachine, FullPath(key)).has_value();
}

QString RegEntry::GetString(const QString &name)
{
    if (m_key == 0)
        return {};
    const auto value = m_store->value(m_key, name);
    return value ? ValueText(value->data) : QString();
}

bool RegEntry::GetBoolean(const QString &name)
{
    if (m_key == 0)
        return false;
    const QString text = GetString(name);
    return !(text.isEmpty() || text == u"0" || text.compare(u"NO", Qt::CaseInsensitive) == 0
             || text.compare(u"FALSE", Qt::CaseInsensitive) == 0);
}

Variant RegEntry::GetStringInternational(const QString &name, int32_t locale)
{
    QString text = GetString(LanguageCode(locale) + name);
    if (text.isEmpty())
        text = GetString(name);
    return Variant(text);
}

void RegEntry::SetString(const QString &name, const QString &value)
{
    if (m_key == 0)
        return;
    if (value.isEmpty()) {
        DeleteValue(name);
        return;
    }
    try {
        // Stored as the registry stores REG_SZ: the text and its terminating NUL.
        QByteArray data = value.toUtf8();
        data.append('\0');
        m_store->setValue(m_key, RegValue{name, regtype::String, data});
    } catch (const RegistryStoreError &) {
        throw AutomationError(ErrSet, SetSource, QStringLiteral("Unable to set: ") + name);
    }
}

void RegEntry::SetBoolean(const QString &name, bool value)
{
    SetString(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void RegEntry::DeleteValue(const QString &name)
{
    if (m_key == 0)
        return;
    try {
        m_store->deleteValue(m_key, name);
    } catch (const RegistryStoreError &) {
    }
}

void RegEntry::DeleteKey(const QString &key)
{
    if (m_key == 0)
        return;
    const auto id = m_store->findKey(m_key, key);
    if (!id)
        throw AutomationError(ErrOpen, DeleteSource, unableToOpen(key));
    try {
        m_store->deleteKey(*id);
    } catch (const RegistryStoreError &) {
        // A key that opened but would not go away is not reported: deleting is cleanup, and
        // the callers go on whether or not it succeeded.
    }
}

int16_t RegEntry::Query(QStringList &keys)
{
    if (m_key == 0 || !m_store->keyExists(m_key))
        return 0;
    keys.append(m_store->subkeyNames(m_key));
    return int16_t(keys.size());
}

int16_t RegEntry::QueryValues(Variant &results)
{
    if (m_key == 0 || !m_store->keyExists(m_key))
        return 0;
    const std::vector<RegValue> values = m_store->values(m_key);
    const int32_t n = int32_t(values.size());
    VariantArray array = VariantArray::twoDimensional(3, std::max<int32_t>(1, n));
    for (int32_t i = 0; i < std::max<int32_t>(1, n); ++i) {
        for (int32_t row = 0; row < 3; ++row)
            array.at(row, i) = Variant(QString()); // an array of strings: every element is text
    }
    for (int32_t i = 0; i < n; ++i) {
        array.at(0, i) = Variant(values[std::size_t(i)].name);
        array.at(1, i) = Variant(WholeValueText(values[std::size_t(i)].data));
    }
    results = Variant(std::move(array));
    return int16_t(n);
}

void RegEntry::Copy(const QString &newKey)
{
    if (m_key == 0)
        return;
    // The whole source is read first, so that copying a key into its own subtree ends, and the
    // copy is one transaction, so that a failure leaves no half-copied key behind.
    const Subtree source = snapshot(*m_store, m_key, QString());
    const QString full = FullPath(newKey);
    const auto parts = levelsToCreate(full);
    if (!parts)
        throw AutomationError(ErrCreate, CreateSource, unableToOpen(full));

    int failed = 0;
    bool creatingTarget = true;
    QString currentChild;
    try {
        m_store->transaction([&] {
            const int64_t target = m_store->createKey(RegistryStore::LocalMachine, *parts, &failed);
            creatingTarget = false;
            std::function<void(int64_t, const Subtree &)> copy = [&](int64_t to, const Subtree &from) {
                for (const RegValue &value : from.values)
                    m_store->setValue(to, value);
                for (const Subtree &child : from.children) {
                    currentChild = child.name;
                    const int64_t created = m_store->createKey(to, QStringList{child.name});
                    copy(created, child);
                }
            };
            copy(target, source);
        });
    } catch (const RegistryStoreError &) {
        if (creatingTarget) {
            const bool last = failed >= int(parts->size()) - 1;
            const QString name = parts->value(failed);
            throw AutomationError(ErrCreate, CreateSource, last ? unableToOpen(name) : unableToCreate(name));
        }
        throw AutomationError(ErrCreate, CopySource, unableToCreate(currentChild));
    }
}

QString RegEntry::ReadDefault(RegistryStore::Hive hive, const QString &path)
{
    const auto id = m_store->findKey(hive, path);
    if (!id)
        return {};
    const auto value = m_store->value(*id, QString());
    return value ? ValueText(value->data) : QString();
}

void RegEntry::DeleteTree(RegistryStore::Hive hive, const QString &parent, const QString &key)
{
    if (key.isEmpty())
        return; // an empty name would address the parent itself
    const auto parentId = m_store->findKey(hive, parent);
    if (!parentId)
        return;
    const auto id = m_store->findKey(*parentId, key);
    if (!id)
        return;
    try {
        m_store->deleteKey(*id);
    } catch (const RegistryStoreError &) {
    }
}

QString RegEntry::GetServer(const QString &className)
{
    if (className.isEmpty())
        return {};
    const QString clsid = ReadDefault(RegistryStore::ClassesRoot, className + QStringLiteral("\\Clsid"));
    if (clsid.isEmpty())
        return {};
    const QString base = QStringLiteral("CLSID\\") + clsid;
    QString server = ReadDefault(RegistryStore::ClassesRoot, base + QStringLiteral("\\LocalServer32"));
    if (server.isEmpty())
        server = ReadDefault(RegistryStore::ClassesRoot, base + QStringLiteral("\\InprocServer32"));
    return server;
}

void RegEntry::RemoveProgID(const QString &className)
{
    // Empty identifiers end the routine: deleting "" below a key would delete that key itself,
    // the whole CLSID or TypeLib tree.
    if (className.isEmpty() || !m_store->findKey(RegistryStore::ClassesRoot, className))
        return;
    const QString clsid = ReadDefault(RegistryStore::ClassesRoot, className + QStringLiteral("\\Clsid"));
    DeleteTree(RegistryStore::ClassesRoot, QString(), className);
    if (clsid.isEmpty() || !m_store->findKey(RegistryStore::ClassesRoot, QStringLiteral("CLSID\\") + clsid))
        return;
    const QString libid = ReadDefault(RegistryStore::ClassesRoot, QStringLiteral("CLSID\\") + clsid + QStringLiteral("\\TypeLib"));
    DeleteTree(RegistryStore::ClassesRoot, QStringLiteral("CLSID"), clsid);
    DeleteTree(RegistryStore::ClassesRoot, QStringLiteral("TypeLib"), libid);
}

} // namespace quorvane
