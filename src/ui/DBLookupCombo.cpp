#include "ui/DBLookupCombo.h"

#include "platform/dataset/Field.h"
#include "ui/ExceptionHook.h"

#include <QKeyEvent>

namespace ui {

namespace {
namespace lookup_impl {

bool sameKey(const db::Value& a, const db::Value& b)
{
    if (a.isNull() || b.isNull())
        return false;
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace lookup_impl
} // namespace

DBLookupCombo::DBLookupCombo(QWidget* parent)
    : QComboBox(parent)
    , m_link(this)
{
    m_link.onRead = [this](const ds::Field* f) { showValue(f); };
    m_link.onWrite = [this](ds::Field& f) {
        const int i = currentIndex();
        if (i < 0 || std::size_t(i) >= m_keys.size())
            f.clear();
        else
            f.setValue(m_keys[std::size_t(i)]);
    };
    connect(this, &QComboBox::activated, this, &DBLookupCombo::choose);
}

DBLookupCombo::DBLookupCombo(DataSource* source, const QString& fieldName, QWidget* parent)
    : DBLookupCombo(parent)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DBLookupCombo::setLookup(ds::Dataset* list, const QString& keyField, const QString& listField)
{
    for (const auto& c : std::as_const(m_listConnections))
        disconnect(c);
    m_listConnections.clear();
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    if (list) {
        const auto reload = [this] { reloadList(); };
        m_listConnections << connect(list, &ds::Dataset::reset, this, reload);
        m_listConnections << connect(list, &ds::Dataset::rowInserted, this, reload);
        m_listConnections << connect(list, &ds::Dataset::rowRemoved, this, reload);
        m_listConnections << connect(list, &ds::Dataset::rowChanged, this, reload);
        m_listConnections << connect(list, &ds::Dataset::stateChanged, this, [this](ds::DatasetState s) {
            if (s == ds::DatasetState::Inactive || s == ds::DatasetState::Browse)
                reloadList();
        });
    }
    reloadList();
}

void DBLookupCombo::reloadList()
{
    const QSignalBlocker block(this);
    clear();
    m_keys.clear();
    if (m_list && m_list->isActive()) {
        const ds::Field* key = m_list->findField(m_keyField);
        const ds::Field* shown = m_list->findField(m_listField);
        if (key && shown) {
            for (int row = 0; row < m_list->recordCount(); ++row) {
                m_keys.push_back(m_list->valueAt(row, key->index()));
                addItem(m_list->displayTextAt(row, shown->index()));
            }
        }
    }
    showValue(m_link.field());
}

void DBLookupCombo::showValue(const ds::Field* f)
{
    int found = -1;
    if (f && !f->isNull()) {
        const db::Value v = f->value();
        for (std::size_t i = 0; i < m_keys.size(); ++i)
            if (lookup_impl::sameKey(m_keys[i], v)) {
                found = int(i);
                break;
            }
    }
    const QSignalBlocker block(this);
    setCurrentIndex(found);
}

void DBLookupCombo::choose(int)
{
    if (!m_link.canModify()) {
        m_link.reset();
        return;
    }
    m_link.setModified(true);
    runGuarded([this] { m_link.updateRecord(); });
}

void DBLookupCombo::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && m_link.canModify()) {
        setCurrentIndex(-1);
        m_link.setModified(true);
        runGuarded([this] { m_link.updateRecord(); });
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

} // namespace ui
