#include "platform/report/RowSpool.h"

#include "platform/report/ValueStream.h"

#include <QDataStream>
#include <QIODevice>

#include <stdexcept>

namespace report {

RowSpool::RowSpool()
    : m_blocos(
          [](const QString& acao, const QString& motivo) {
              throw std::runtime_error(
                  QStringLiteral("Não foi possível %1 o arquivo temporário do relatório: %2").arg(acao, motivo).toStdString());
          },
          QStringLiteral("linhas-relatorio-XXXXXX"))
{
}

RowSpool::Place RowSpool::append(const std::vector<Value>& row)
{
    m_buffer.clear();
    QDataStream out(&m_buffer, QIODevice::WriteOnly);
    out << quint32(row.size());
    for (const Value& v : row)
        store_impl::writeValue(out, v);
    return m_blocos.gravar(m_buffer);
}

std::vector<Value> RowSpool::read(const Place& place)
{
    const QByteArray bloco = m_blocos.ler(place);
    QDataStream in(bloco);
    quint32 n = 0;
    in >> n;
    std::vector<Value> row;
    row.reserve(n);
    for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i)
        row.push_back(store_impl::readValue(in));
    if (in.status() != QDataStream::Ok || row.size() != n)
        throw std::runtime_error("Falha ao ler o arquivo temporário do relatório.");
    return row;
}

DataSource RowSpool::cursor(std::shared_ptr<RowSpool> spool, const QStringList& columns, std::vector<Place> order)
{
    const int total = int(order.size());
    auto lugares = std::make_shared<std::vector<Place>>(std::move(order));
    auto proximo = std::make_shared<std::size_t>(0);
    return DataSource::cursor(
        columns,
        [spool = std::move(spool), lugares, proximo](std::vector<Value>& row) {
            if (*proximo >= lugares->size())
                return false;
            row = spool->read((*lugares)[(*proximo)++]);
            return true;
        },
        total);
}

} // namespace report
