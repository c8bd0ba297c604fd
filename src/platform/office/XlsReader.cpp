#include "platform/office/XlsReader.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <cmath>

namespace office {

QString XlsCell::toText() const
{
    switch (kind) {
    case Kind::Empty: return {};
    case Kind::Integer: return QString::number(integer);
    case Kind::Number: return QString::number(number, 'g', 15);
    default: return text;
    }
}

bool XlsCell::toNumber(double& out) const
{
    switch (kind) {
    case Kind::Integer: out = double(integer); return true;
    case Kind::Number: out = number; return std::isfinite(number);
    case Kind::Text: {
        QString t = text.trimmed();
        if (t.contains(QLatin1Char(',')))
            t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        out = t.toDouble(&ok);
        return ok && std::isfinite(out);
    }
    default: return false;
    }
}

XlsReader::XlsReader(const QString& path) : m_path(path)
{
    const QString nome = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        throw XlsError(QStringLiteral("Arquivo %1 não encontrado.").arg(nome));
    const QByteArray local = QFile::encodeName(path);
    if (freexl_open(local.constData(), &m_handle) != FREEXL_OK) {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
        throw XlsError(QStringLiteral("O arquivo %1 não é uma planilha do Excel (.xls) legível.").arg(nome));
    }
    unsigned int planilhas = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &planilhas) != FREEXL_OK || planilhas == 0
        || freexl_select_active_worksheet(m_handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) != FREEXL_OK) {
        freexl_close(m_handle);
        m_handle = nullptr;
        throw XlsError(QStringLiteral("A planilha %1 não tem folhas legíveis.").arg(nome));
    }
}

XlsReader::~XlsReader()
{
    if (m_handle)
        freexl_close(m_handle);
}

XlsCell XlsReader::cell(std::uint32_t row, std::uint16_t column) const
{
    XlsCell c;
    if (row >= m_rows || column >= m_columns)
        return c;
    FreeXL_CellValue v;
    if (freexl_get_cell_value(m_handle, row, column, &v) != FREEXL_OK)
        throw XlsError(QStringLiteral("Célula %1 da linha %2 ilegível na planilha %3.")
                           .arg(QChar(QLatin1Char(char('A' + column % 26))))
                           .arg(row + 1)
                           .arg(QFileInfo(m_path).fileName()));
    switch (v.type) {
    case FREEXL_CELL_INT:
        c.kind = XlsCell::Kind::Integer;
        c.integer = v.value.int_value;
        break;
    case FREEXL_CELL_DOUBLE:
        c.kind = XlsCell::Kind::Number;
        c.number = v.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        c.kind = XlsCell::Kind::Text;
        c.text = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        c.kind = v.type == FREEXL_CELL_DATE ? XlsCell::Kind::Date
                 : v.type == FREEXL_CELL_TIME ? XlsCell::Kind::Time
                                              : XlsCell::Kind::DateTime;
        c.text = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
        break;
    default: break;
    }
    return c;
}

} // namespace office
