#include "payroll/ReajusteSalarial.h"

#include "data/FiltroBase.h"
#include "data/PayRowStore.h"

#include <QHash>

namespace payroll {

namespace {

// The structure codes as the shared filter reads them, over the pay row's copies.
data::FiltroBaseEscolhas escolhasReajuste(const FiltroReajuste& f)
{
    data::FiltroBaseEscolhas e;
    e.orgao = f.orgao.trimmed();
    e.lotacao = f.lotacao.trimmed();
    e.depto = f.depto.trimmed();
    e.setor = f.setor.trimmed();
    e.cargo = f.cargo.trimmed();
    e.fonte = f.fonte.trimmed();
    // No bond type ticked means every type here.
    e.vinculos = f.vinculos;
    e.filtrarVinculos = !f.vinculos.isEmpty();
    return e;
}

QString categoriaReajuste(const FiltroReajuste& f) { return f.tipoSalario.left(2); }

} // namespace

QString validarReajuste(const FiltroReajuste& f)
{
    if (f.evento.trimmed().isEmpty() || f.valor == sys::Currency() || categoriaReajuste(f).trimmed().isEmpty())
        return kMsgReajusteIncompleto;
    return data::validarEscolhas(escolhasReajuste(f));
}

sys::Currency novaBaseReajuste(sys::Currency base, TipoReajuste tipo, sys::Currency valor)
{
    if (tipo == TipoReajuste::Moeda)
        return base + valor;
    return base + base * sys::Rate::percent(valor);
}

SelecaoReajuste selecionarReajuste(db::Transaction& tx, const FiltroReajuste& f)
{
    SelecaoReajuste s;
    const db::Value ultima = db::scalar(tx, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) FROM FOLHA"));
    if (ultima.isNull())
        return s;
    const QString comp = ultima.toString().trimmed();
    s.ano = comp.left(4);
    s.mes = comp.mid(4, 2);

    const data::CondicaoFiltro codigos = data::filtroBase(escolhasReajuste(f), data::FiltroSobre::Folha, false);
    QString sql = QStringLiteral("SELECT ") + calculation::payRowSelectList(QStringLiteral("F"))
                + QStringLiteral(", FU.NOME, VF.CD_NIVSAL FROM FOLHA F "
                                 "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                                 "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                                 "LEFT JOIN FUNCIONARIO FU ON FU.MATRICULA = F.CD_FUNCIONA "
                                 "WHERE P.CPROV = :RJ_CPROV AND F.ANO_REF = :RJ_ANO AND F.MES_REF = :RJ_MES");
    FuncaoGeral::SqlParams params = {{QStringLiteral("RJ_CPROV"), db::Value(categoriaReajuste(f))},
                                     {QStringLiteral("RJ_ANO"), db::Value(s.ano)},
                                     {QStringLiteral("RJ_MES"), db::Value(s.mes)}};
    if (f.admissaoIni.isValid() && f.admissaoFim.isValid()) {
        sql += QStringLiteral(" AND VF.DAT_ADMISS BETWEEN :RJ_ADM1 AND :RJ_ADM2");
        params.emplace_back(QStringLiteral("RJ_ADM1"), db::Value(f.admissaoIni));
        params.emplace_back(QStringLiteral("RJ_ADM2"), db::Value(f.admissaoFim));
    }
    if (f.salarioIni != sys::Currency() && f.salarioFim != sys::Currency()) {
        // The range is of the base, the salary the preview prints and the adjustment raises.
        sql += QStringLiteral(" AND F.BASE_CALCULO BETWEEN :RJ_SAL1 AND :RJ_SAL2");
        params.emplace_back(QStringLiteral("RJ_SAL1"), db::Value(f.salarioIni));
        params.emplace_back(QStringLiteral("RJ_SAL2"), db::Value(f.salarioFim));
    }
    sql += codigos.sql;
    params.insert(params.end(), codigos.params.begin(), codigos.params.end());
    sql += QStringLiteral(" ORDER BY FU.NOME, F.MATRICULA, F.TIPOFOLHA, F.CODIGO");

    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    const int n = int(calculation::payRowColumns().size());
    while (q.next()) {
        LinhaReajuste l;
        l.linha = calculation::readPayRow(q);
        l.nome = q.value(n).isNull() ? QString() : q.value(n).toString().trimmed();
        if (const auto nivel = q.value(n + 1).toIntChecked(); nivel && !q.value(n + 1).isNull())
            l.nivSal = *nivel;
        l.novaBase = novaBaseReajuste(l.linha.baseCalculo, f.tipo, f.valor);
        s.linhas.push_back(std::move(l));
    }
    return s;
}

ResultadoReajuste executarReajuste(db::Transaction& tx, const SelecaoReajuste& selecao, const QString& usuario,
                                   const QDate& hoje, data::MessageSink& mensagens, const ProgressoReajuste& progresso)
{
    ResultadoReajuste r;
    tx.commitRetaining();
    try {
        calculation::PayRowStore store(tx);
        // Each payroll type touched, in the order first met, with its bonds once each.
        std::vector<QChar> tipos;
        QHash<QChar, std::vector<calculation::VinculoLote>> porTipo;
        QHash<QString, bool> vistos;
        for (const LinhaReajuste& l : selecao.linhas) {
            calculation::PayRow linha = l.linha;
            linha.baseCalculo = l.novaBase;
            store.update(linha);
            ++r.linhas;
            const QString chave = QString(linha.tipoFolha) + linha.matricula;
            if (vistos.contains(chave))
                continue;
            vistos.insert(chave, true);
            if (!porTipo.contains(linha.tipoFolha))
                tipos.push_back(linha.tipoFolha);
            calculation::VinculoLote v;
            v.matricula = linha.matricula;
            v.cdFunciona = linha.cdFunciona;
            v.nivsal = l.nivSal;
            v.cdCargo = linha.cdCargo;
            v.tipoDecimo = calculation::tdNone;
            porTipo[linha.tipoFolha].push_back(std::move(v));
        }
        int total = 0;
        for (QChar t : tipos)
            total += 2 * int(porTipo[t].size());
        r.vinculos = total / 2;
        int feitos = 0;
        for (QChar t : tipos) {
            const std::vector<calculation::VinculoLote>& lista = porTipo[t];
            const calculation::CalculoLote lote{tx,      selecao.ano, selecao.mes, t, calculation::Motor::Antigo,
                                                usuario, hoje,        mensagens};
            // Twice, as the adjustment has always recomputed its bonds.
            for (int vez = 0; vez < 2; ++vez) {
                calculation::calcularVinculosLote(lote, lista, [&](int n, int) {
                    return !progresso || progresso(feitos + n, total);
                });
                feitos += int(lista.size());
            }
        }
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    return r;
}

} // namespace payroll
