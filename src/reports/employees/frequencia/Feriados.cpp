#include "reports/employees/frequencia/Feriados.h"

#include <algorithm>

namespace reports_employees {

namespace feriados_impl {

QString chave(const QString& mes, const QString& dia)
{
    return mes.trimmed() + u'/' + dia.trimmed();
}

QString doisDigitos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace feriados_impl

TabelaFeriados::TabelaFeriados(const std::vector<Feriado>& linhas)
{
    for (const Feriado& f : linhas)
        m_porDia[feriados_impl::chave(f.mes, f.dia)].push_back(f);
    for (auto it = m_porDia.begin(); it != m_porDia.end(); ++it)
        std::stable_sort(it->begin(), it->end(), [](const Feriado& a, const Feriado& b) { return a.codigo < b.codigo; });
    m_linhas = int(linhas.size());
}

TabelaFeriados TabelaFeriados::ler(db::Transaction& tx)
{
    std::vector<Feriado> linhas;
    db::Query q(tx, QStringLiteral("SELECT CODIGO, DIA, MES, ANO, DESCRICAO FROM FERIADOS ORDER BY CODIGO"));
    q.execute();
    while (q.next()) {
        Feriado f;
        f.codigo = int(q.value(0).toInt());
        f.dia = q.value(1).toString().trimmed();
        f.mes = q.value(2).toString().trimmed();
        f.ano = q.value(3).isNull() ? QString() : q.value(3).toString().trimmed();
        f.descricao = q.value(4).toString();
        linhas.push_back(std::move(f));
    }
    return TabelaFeriados(linhas);
}

std::optional<QString> TabelaFeriados::descricao(const QDate& dia) const
{
    if (!dia.isValid())
        return std::nullopt;
    const auto it = m_porDia.constFind(
        feriados_impl::chave(feriados_impl::doisDigitos(dia.month()), feriados_impl::doisDigitos(dia.day())));
    if (it == m_porDia.constEnd())
        return std::nullopt;
    const QString ano = QString::number(dia.year());
    const Feriado* anual = nullptr;
    for (const Feriado& f : *it) {
        if (f.ano == ano)
            return f.descricao;
        if (f.ano.isEmpty() && anual == nullptr)
            anual = &f;
    }
    if (anual != nullptr)
        return anual->descricao;
    return std::nullopt;
}

} // namespace reports_employees
