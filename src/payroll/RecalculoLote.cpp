#include "payroll/RecalculoLote.h"

#include "calculation/CalculoLote.h"

#include <QHash>

namespace payroll {

namespace {

QString textoRc(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

} // namespace

CalcularLote calculoLote(db::Transaction& tx, QString usuario, QDate hoje, data::MessageSink& mensagens)
{
    return [&tx, usuario, hoje, &mensagens](const FolhaRecalculo& folha, const std::vector<VinculoRecalculo>& vinculos,
                                            const ProgressoLote& progresso) {
        std::vector<calculation::VinculoLote> lote;
        lote.reserve(vinculos.size());
        for (const VinculoRecalculo& v : vinculos) {
            calculation::VinculoLote l;
            l.matricula = v.matricula;
            l.cdFunciona = v.cdFunciona;
            bool ok = false;
            const std::int64_t nivsal = v.cdNivSal.toLongLong(&ok);
            if (ok)
                l.nivsal = nivsal;
            l.cdCargo = v.cargo.toLongLong();
            l.tipoDecimo = folha.tipoDecimo;
            lote.push_back(std::move(l));
        }
        const calculation::CalculoLote c{tx,      folha.ano, folha.mes, folha.tipo.isEmpty() ? QChar('N') : folha.tipo.at(0),
                                         std::nullopt, usuario, hoje, mensagens, folha.aoFalhar};
        calculation::calcularVinculosLote(c, lote, progresso);
    };
}

SelecaoRecalculo competenciaRecalculo(db::Transaction& tx, const QString& tipo)
{
    SelecaoRecalculo s;
    db::Query q(tx, QStringLiteral(
        "SELECT FIRST 1 F.ANO_REF, F.MES_REF, F.TIPODECIMO FROM FOLHA F WHERE F.TIPOFOLHA = :T "
        "ORDER BY F.ANO_REF DESC, F.MES_REF DESC"));
    q.bind(QStringLiteral("T"), tipo);
    q.execute();
    if (q.next()) {
        s.ano = textoRc(q.value(0));
        s.mes = textoRc(q.value(1));
        const QString td = textoRc(q.value(2));
        s.tipoDecimo = td.isEmpty() ? QChar() : td.at(0);
    }
    return s;
}

SelecaoRecalculo selecionarRecalculo(db::Transaction& tx, const FiltroRecalculo& filtro)
{
    const QString semVinculo = data::validarEscolhas(filtro.escolhas);
    if (!semVinculo.isEmpty())
        throw data::FiltroBaseErro(semVinculo);
    const db::Value evento = FuncaoGeral::ParamInteiro(filtro.evento);
    if (!filtro.evento.trimmed().isEmpty() && evento.isNull())
        throw data::FiltroBaseErro(QStringLiteral("O código do evento \"%1\" não é válido.").arg(filtro.evento));
    const db::Value nivSal = FuncaoGeral::ParamInteiro(filtro.nivSal);
    if (!filtro.nivSal.trimmed().isEmpty() && nivSal.isNull())
        throw data::FiltroBaseErro(
            QStringLiteral("O código do nível salarial \"%1\" não é válido.").arg(filtro.nivSal));

    SelecaoRecalculo s = competenciaRecalculo(tx, filtro.tipo);
    if (s.ano.isEmpty())
        return s;

    // The bond's own codes over VF; the ticked bond types over the items.
    data::FiltroBaseEscolhas codigos = filtro.escolhas;
    codigos.filtrarVinculos = false;
    codigos.avancado = false;
    codigos.ano.clear();
    codigos.mes.clear();
    codigos.tipoFolha.clear();
    data::CondicaoFiltro c = data::filtroBase(codigos, data::FiltroSobre::Vinculo, false);
    data::FiltroLista tipos;
    tipos.excluir = false;
    for (std::int64_t v : filtro.escolhas.vinculos)
        tipos.codigos << QString::number(v);
    const data::CondicaoFiltro tiposItens = data::condicaoLista(QStringLiteral("F.VINCULO"), tipos, QStringLiteral("RC_VINC"), false);

    // Each bond's first item of the payroll (lowest CODIGO), read in one
    // pass: its person and post are what the bond is computed with.
    struct PrimeiroItem
    {
        std::int64_t codigo = 0;
        db::Value cdFunciona, cdCargo;
    };
    QHash<QString, PrimeiroItem> primeiros;
    {
        db::Query f(tx, QStringLiteral("SELECT MATRICULA, CODIGO, CD_FUNCIONA, CD_CARGO FROM FOLHA WHERE ANO_REF = :A "
                                       "AND MES_REF = :M AND TIPOFOLHA = :T"));
        f.bind(QStringLiteral("A"), s.ano).bind(QStringLiteral("M"), s.mes).bind(QStringLiteral("T"), filtro.tipo);
        f.execute();
        while (f.next()) {
            const std::int64_t codigo = f.value(1).toInt();
            auto it = primeiros.find(textoRc(f.value(0)));
            if (it == primeiros.end())
                primeiros.insert(textoRc(f.value(0)), {codigo, f.value(2), f.value(3)});
            else if (codigo < it->codigo)
                *it = {codigo, f.value(2), f.value(3)};
        }
    }

    QString sql = QStringLiteral(
        "SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.CD_NIVSAL "
        "FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FU ON FU.MATRICULA = VF.CD_FUNCIONA "
        "JOIN CARGOS CA ON CA.CODIGO = VF.CARGO JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
        "JOIN SETOR S ON S.CODIGO = VF.SETOR JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
        "JOIN FONTE FO ON FO.CODIGO = VF.FONTE JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO "
        "WHERE VF.MATRICULA IN (SELECT F.MATRICULA FROM FOLHA F WHERE F.ANO_REF = :RC_A AND F.MES_REF = :RC_M "
        "AND F.TIPOFOLHA = :RC_T");
    sql += tiposItens.sql;
    if (!evento.isNull())
        sql += QStringLiteral(" AND F.CD_PROVENTO = :RC_EVENTO");
    sql += QLatin1Char(')');
    sql += c.sql;
    if (!nivSal.isNull())
        sql += QStringLiteral(" AND VF.CD_NIVSAL = :RC_NIVSAL");
    sql += QStringLiteral(" ORDER BY VF.IRRF_BRUTO_2VINCULOS, VF.INSS_BRUTO_2VINCULOS, FU.NOME, VF.MATRICULA");

    db::Query q(tx, sql);
    q.bind(QStringLiteral("RC_A"), s.ano).bind(QStringLiteral("RC_M"), s.mes).bind(QStringLiteral("RC_T"), filtro.tipo);
    for (const auto& [nome, valor] : tiposItens.params)
        q.bind(nome, valor);
    for (const auto& [nome, valor] : c.params)
        q.bind(nome, valor);
    if (!evento.isNull())
        q.bind(QStringLiteral("RC_EVENTO"), evento);
    if (!nivSal.isNull())
        q.bind(QStringLiteral("RC_NIVSAL"), nivSal);
    q.execute();
    while (q.next()) {
        VinculoRecalculo v;
        v.matricula = textoRc(q.value(0));
        v.cdNivSal = textoRc(q.value(2));
        const PrimeiroItem primeiro = primeiros.value(v.matricula);
        v.cdFunciona = primeiro.cdFunciona.isNull() ? (q.value(1).isNull() ? 0 : q.value(1).toInt())
                                                    : primeiro.cdFunciona.toInt();
        v.cargo = textoRc(primeiro.cdCargo);
        s.vinculos.push_back(std::move(v));
    }
    return s;
}

void executarRecalculo(db::Transaction& tx, const FolhaRecalculo& folha, const std::vector<VinculoRecalculo>& vinculos,
                       const CalcularLote& calcular, const ProgressoLote& progresso)
{
    tx.commitRetaining();
    try {
        calcular(folha, vinculos, progresso);
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
}

std::optional<QString> verificarParcela(QChar tipoDecimoDaFolha, bool parcelaFinal)
{
    if (parcelaFinal && tipoDecimoDaFolha == QLatin1Char('A'))
        return kMsgParcelaAdiantamento;
    if (!parcelaFinal && tipoDecimoDaFolha == QLatin1Char('F'))
        return kMsgParcelaFinal;
    return std::nullopt;
}

calculation::TTipoDecimo tipoDecimoRecalculo(const QString& tipo, bool parcelaFinal)
{
    if (tipo == QLatin1String("D"))
        return parcelaFinal ? calculation::tdFinal : calculation::tdAdiantamento;
    return calculation::StringTipoDecimo(tipo);
}

} // namespace payroll
