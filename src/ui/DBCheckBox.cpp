/*
 * Ties a check box to a dataset field through two callbacks of its link: onRead turns the field
 * into a tick, onWrite turns the tick into a field value. Clicks go through nextCheckState, which
 * writes at once; gravarSeNulo covers fields still null, and gravarCaixasNaoMarcadas runs it over
 * a form for one dataset.
 */
#include "ui/DBCheckBox.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/ExceptionHook.h"

namespace ui {

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
    , m_link(this)
{
    m_link.onRead = [this](const ds::Field* f) {
        bool on = false;
        if (f && !f->isNull()) {
            if (f->kind() == ds::FieldKind::Boolean)
                on = f->asBool();
            else
                on = f->asString().trimmed().compare(m_checked, Qt::CaseInsensitive) == 0;
        }
        // setChecked does not pass through nextCheckState, so showing a value does not start the
        // write made there.
        setChecked(on);
    };
    m_link.onWrite = [this](ds::Field& f) {
        if (f.kind() == ds::FieldKind::Boolean)
            f.setAsBool(isChecked());
        else
            f.setText(isChecked() ? m_checked : m_unchecked);
    };
}

DBCheckBox::DBCheckBox(const QString& text, DataSource* source, const QString& fieldName, QWidget* parent)
    : DBCheckBox(text, parent)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DBCheckBox::setValues(const QString& checked, const QString& unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    m_link.reset();
}

void DBCheckBox::nextCheckState()
{
    if (!m_link.canModify())
        return;
    // The toggle comes before the update because onWrite reads isChecked(); the other way round,
    // the old state would be stored.
    QCheckBox::nextCheckState();
    m_link.setModified(true);
    runGuarded([this] { m_link.updateRecord(); });
}

void DBCheckBox::gravarSeNulo()
{
    ds::Field* f = m_link.field();
    if (!f || !f->isNull() || !m_link.canModify())
        return;
    m_link.setModified(true);
    m_link.updateRecord();
}

void gravarCaixasNaoMarcadas(const QWidget* raiz, const ds::Dataset& dataset)
{
    if (!raiz || !dataset.isEditing())
        return;
    // Datasets are compared by address, so boxes under the same root bound to another dataset are
    // left alone.
    for (DBCheckBox* c : raiz->findChildren<DBCheckBox*>())
        if (const ds::Field* f = c->field(); f && &f->dataset() == &dataset)
            c->gravarSeNulo();
}

} // namespace ui
