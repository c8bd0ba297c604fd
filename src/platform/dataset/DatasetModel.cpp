#include "DatasetModel.h"

namespace ds {

namespace model_impl {

QVariant toVariant(const db::Value& v)
{
    const auto& s = v.storage();
    if (v.isNull())
        return {};
    if (auto b = std::get_if<bool>(&s))
        return *b;
    if (auto n = std::get_if<std::int64_t>(&s))
        return qlonglong(*n);
    if (auto d = std::get_if<double>(&s))
        return *d;
    if (auto c = std::get_if<sys::Currency>(&s))
        return c->toString();           // exact decimal text; never a double
    if (auto t = std::get_if<QString>(&s))
        return *t;
    if (auto b = std::get_if<QByteArray>(&s))
        return *b;
    if (auto d = std::get_if<QDate>(&s))
        return *d;
    if (auto t = std::get_if<QTime>(&s))
        return *t;
    if (auto dt = std::get_if<QDateTime>(&s))
        return *dt;
    return {};
}

bool rightAligned(FieldKind k)
{
    return k == FieldKind::Integer || k == FieldKind::Numeric || k == FieldKind::Float;
}

} // namespace model_impl

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    rebuildColumns();
    if (!dataset)
        return;
    connect(dataset, &Dataset::aboutToReset, this, [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    connect(dataset, &Dataset::reset, this, [this] {
        rebuildColumns();
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
    });
    connect(dataset, &Dataset::fieldsChanged, this, &DatasetModel::onFieldsChanged);
    connect(dataset, &Dataset::aboutToInsertRow, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(dataset, &Dataset::rowInserted, this, [this](int) { endInsertRows(); });
    connect(dataset, &Dataset::aboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataset, &Dataset::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && !m_columns.empty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(dataset, &Dataset::currentRowChanged, this, &DatasetModel::currentRowChanged);
    connect(dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns.clear();
        endResetModel();
    });
}

void DatasetModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_dataset)
        return;
    if (!m_chosenFields.isEmpty()) {
        for (const QString& name : std::as_const(m_chosenFields))
            if (const Field* f = m_dataset->findField(name))
                m_columns.push_back(f->index());
        return;
    }
    for (int i = 0; i < m_dataset->fieldCount(); ++i)
        if (m_dataset->field(i).isVisible())
            m_columns.push_back(i);
}

void DatasetModel::setColumns(const QStringList& fields, const QStringList& titles)
{
    beginResetModel();
    m_chosenFields = fields;
    m_chosenTitles = titles;
    rebuildColumns();
    endResetModel();
}

void DatasetModel::onFieldsChanged()
{
    beginResetModel();
    rebuildColumns();
    endResetModel();
}

Field* DatasetModel::fieldAt(int column) const
{
    if (!m_dataset || column < 0 || column >= int(m_columns.size()))
        return nullptr;
    return &m_dataset->field(m_columns[std::size_t(column)]);
}

int DatasetModel::columnOf(const QString& fieldName) const
{
    if (!m_dataset)
        return -1;
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        if (m_dataset->field(m_columns[c]).name().compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataset || !m_dataset->isActive())
        return 0;
    return m_dataset->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    const Field* f = fieldAt(index.column());
    if (!f || !index.isValid() || index.row() >= rowCount())
        return {};
    try {
        switch (role) {
        case Qt::DisplayRole:
            return m_dataset->displayTextAt(index.row(), f->index());
        case Qt::ToolTipRole: {
            // A text cut by its column's width is read whole on the pointer.
            const QString text = m_dataset->displayTextAt(index.row(), f->index());
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        case Qt::EditRole:
            return model_impl::toVariant(m_dataset->valueAt(index.row(), f->index()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignVCenter)
                                       | (model_impl::rightAligned(f->kind()) ? Qt::AlignRight : Qt::AlignLeft));
        default:
            return {};
        }
    } catch (const std::exception& e) {
        // A calculation or text hook that fails shows in the cell rather than
        // escaping through the view's painting.
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("#erro: %1").arg(QString::fromUtf8(e.what()))) : QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const Field* f = fieldAt(section);
        if (!f)
            return {};
        if (role == Qt::DisplayRole) {
            const int chosen = m_chosenFields.indexOf(f->name());
            if (chosen >= 0 && chosen < m_chosenTitles.size() && !m_chosenTitles[chosen].isEmpty())
                return m_chosenTitles[chosen];
            return f->displayLabel();
        }
        if (role == Qt::TextAlignmentRole && model_impl::rightAligned(f->kind()))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    }
    if (role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void DatasetModel::sort(int column, Qt::SortOrder order)
{
    if (const Field* f = fieldAt(column); f && m_dataset)
        m_dataset->sortBy(f->name(), order == Qt::DescendingOrder);
}

int DatasetModel::currentRow() const
{
    return m_dataset && m_dataset->isActive() ? m_dataset->currentRow() : -1;
}

void DatasetModel::setCurrentRow(int row)
{
    if (!m_dataset || !m_dataset->isActive() || row == m_dataset->currentRow())
        return;
    m_dataset->moveTo(row);
}

} // namespace ds
