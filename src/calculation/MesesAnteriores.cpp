#include "calculation/MesesAnteriores.h"

#include "calculation/ItensApoio.h"
#include "data/FuncaoGeral.h"

#include <set>

#include <algorithm>

namespace calculation {

namespace meses_anteriores_detail {

bool regular(const PayRow& r) { return !QStringLiteral("DAFP").contains(r.tipoFolha); }

QDate inicioDe(const QString& comp) { return QDate(comp.left(4).toInt(), comp.mid(4, 2).toInt(), 1); }

QString proxima(const QString& comp) { return inicioDe(comp).addMonths(1).toString(QStringLiteral("yyyyMM")); }

// The days the bond served in the month: its admission and dismissal bound them.
int diasDeServico(const QString& comp, const QDate& admissao, const QDate& deslig)
{
    const QDate inicio = inicioDe(comp);
    if (!inicio.isValid())
        return 0;
    const QDate fim = inicio.addDays(inicio.daysInMonth() - 1);
    const QDate de = admissao.isValid() ? std::max(inicio, admissao) : inicio;
    const QDate ate = deslig.isValid() ? std::min(fim, deslig) : fim;
    return de > ate ? 0 : int(de.daysTo(ate)) + 1;
}

} // namespace meses_anteriores_detail

namespace mad = meses_anteriores_detail;

MesesSupridos suprirMesesNaoGuardados(const ItemContext& c, const QString& de, const QString& ate, bool quinzeDias,
                                      const QDate& deslig, const PayRow* atual)
{
    MesesSupridos s;
    const QString& primeira = c.folhas.primeiraFolhaNormal;
    if (primeira.isEmpty() || de > ate || de >= primeira)
        return s;
    const std::vector<PayRow>& linhas = c.linhas();
    // The bond's first month held: its earliest competence from the first normal payroll on with rows of a
    // regular payroll. Months of its own rows are held for it.
    QString origem;
    std::set<QString> proprios;
    for (const PayRow& r : linhas) {
        if (!mad::regular(r))
            continue;
        const QString k = r.anoRef + r.mesRef;
        proprios.insert(k);
        if (k >= primeira && (origem.isEmpty() || k < origem))
            origem = k;
    }
    if (origem.isEmpty())
        return s;
    std::vector<const PayRow*> modelo;
    for (const PayRow& r : linhas)
        if (mad::regular(r) && r.anoRef + r.mesRef == origem && r.tipoDecimo != QLatin1Char(kDecimoRescisao)
            && !apoio::mesma(r, atual))
            modelo.push_back(&r);
    if (modelo.empty())
        return s;
    std::int64_t codigo = 0;
    const QString fim = std::min(ate, FuncaoGeral::CompAnterior(primeira));
    if (!mad::inicioDe(de).isValid())
        return s;
    for (QString k = de; k <= fim; k = mad::proxima(k)) {
        if (proprios.count(k))
            continue;
        const int dias = mad::diasDeServico(k, c.vinculo.datAdmiss, deslig);
        if (dias == 0 || (quinzeDias && dias < 15))
            continue;
        for (const PayRow* m : modelo) {
            PayRow r = *m;
            r.codigo = --codigo;
            r.anoRef = k.left(4);
            r.mesRef = k.mid(4, 2);
            if (r.cprov == QLatin1String("SB") && r.baseCalculo > sys::Currency())
                r.vlTotalPro = r.baseCalculo;
            s.linhas.push_back(std::move(r));
        }
    }
    if (!s.linhas.empty())
        s.origem = origem;
    return s;
}

QString mensagemMesesSupridos(const QString& origem)
{
    return QStringLiteral("Meses anteriores à primeira folha do sistema considerados com a remuneração de %1/%2")
        .arg(origem.mid(4, 2), origem.left(4));
}

} // namespace calculation
