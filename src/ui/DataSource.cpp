#include "ui/DataSource.h"

#include "platform/dataset/Field.h"

namespace ui {

DataSource::DataSource(QObject* parent)
    : QObject(parent)
{
}

DataSource::~DataSource() = default;

void DataSource::setDataset(ds::Dataset* dataset)
{
    if (m_dataset == dataset)
        return;
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataset = dataset;
    if (dataset) {
        m_connections << connect(dataset, &ds::Dataset::stateChanged, this, &DataSource::stateChanged);
        m_connections << connect(dataset, &ds::Dataset::dataChanged, this, &DataSource::dataChanged);
        m_connections << connect(dataset, &ds::Dataset::reset, this, [this] { emit dataChanged(nullptr); });
        m_connections << connect(dataset, &QObject::destroyed, this, [this] {
            m_connections.clear();
            emit datasetChanged(nullptr);
            emit stateChanged(ds::DatasetState::Inactive);
            emit dataChanged(nullptr);
        });
    }
    emit datasetChanged(dataset);
    emit stateChanged(state());
    emit dataChanged(nullptr);
}

ds::DatasetState DataSource::state() const
{
    return m_dataset ? m_dataset->state() : ds::DatasetState::Inactive;
}

bool DataSource::isEditing() const
{
    return m_dataset && m_dataset->isEditing();
}

void DataSource::updateRecord()
{
    if (!isEditing())
        return;
    // A copy: writing a field may make other controls reread.
    const QList<FieldLink*> links = m_links;
    for (FieldLink* link : links)
        if (m_links.contains(link))
            link->updateRecord();
}

void DataSource::addLink(FieldLink* link)
{
    if (!m_links.contains(link))
        m_links.append(link);
}

void DataSource::removeLink(FieldLink* link)
{
    m_links.removeAll(link);
}

// ---------------------------------------------------------------- FieldLink

FieldLink::FieldLink(QObject* parent)
    : QObject(parent)
{
}

FieldLink::~FieldLink()
{
    if (m_source)
        m_source->removeLink(this);
}

void FieldLink::setDataSource(DataSource* source)
{
    if (m_source == source)
        return;
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_source)
        m_source->removeLink(this);
    m_source = source;
    if (source) {
        source->addLink(this);
        m_connections << connect(source, &DataSource::dataChanged, this, [this](ds::Field* f) {
            // A change of the field we are writing is our own echo.
            if (m_writing)
                return;
            if (!f || f->name().compare(m_fieldName, Qt::CaseInsensitive) == 0)
                reset();
        });
        m_connections << connect(source, &DataSource::stateChanged, this, [this] { refreshEditable(); });
        m_connections << connect(source, &QObject::destroyed, this, [this] {
            m_source = nullptr;
            m_connections.clear();
            reset();
            refreshEditable();
        });
    }
    reset();
    refreshEditable();
}

void FieldLink::setFieldName(const QString& name)
{
    m_fieldName = name.trimmed().toUpper();
    reset();
    refreshEditable();
}

ds::Field* FieldLink::field() const
{
    if (!m_source || m_fieldName.isEmpty())
        return nullptr;
    ds::Dataset* d = m_source->dataset();
    if (!d || !d->isActive())
        return nullptr;
    return d->findField(m_fieldName);
}

bool FieldLink::canModify() const
{
    const ds::Field* f = field();
    return f && f->dataset().isEditing() && !f->isReadOnly() && !f->isCalculated();
}

void FieldLink::updateRecord()
{
    if (!m_modified)
        return;
    ds::Field* f = field();
    if (!f || !canModify() || !onWrite) {
        // Nothing can take the value any more (the edit ended): show the field.
        reset();
        return;
    }
    m_writing = true;
    try {
        onWrite(*f);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    m_modified = false;
    // Show the value as the field keeps it (converted, formatted).
    refresh();
}

void FieldLink::reset()
{
    m_modified = false;
    refresh();
}

void FieldLink::refresh()
{
    if (onRead)
        onRead(field());
}

void FieldLink::refreshEditable()
{
    if (onEditable)
        onEditable(canModify());
}

} // namespace ui
