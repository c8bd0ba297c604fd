#include "loans/MargensBanPara.h"

#include "bank/CamposRemessa.h"
#include "data/reports/UMalaDireta.h"
#include "loans/MargensParceiros.h"
#include "platform/db/Db.h"
#include "platform/textfile/Record.h"

#include <QDir>
#include <QFileInfo>

namespace loans {

namespace {
namespace margensbanpara_impl {

QString texto(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

using FS = bank::Campo<ServidorBanPara>;
textfile::Layout<ServidorBanPara> servidor(bool numerado)
{
    return textfile::Layout<ServidorBanPara>(QStringLiteral("servidor"), 138, {
        FS::literal(1, "02"),
        FS::N(3, 9, QStringLiteral("Matrícula"), [](const ServidorBanPara& s) { return s.matricula; }),
        FS::N(12, 2, QStringLiteral("Vínculo"), [](const ServidorBanPara& s) { return s.vinculo; }),
        FS::A(14, 50, QStringLiteral("Nome"), [](const ServidorBanPara& s) { return s.nome; }, 50),
        FS::N(64, 6, QStringLiteral("Órgão"), [numerado](const ServidorBanPara& s) { return numerado ? s.numOrgao : s.orgao; }, 6),
        FS::N(70, 11, QStringLiteral("CPF"), [](const ServidorBanPara& s) { return s.cpf; }, 11),
        FS::exact(81, 8, QStringLiteral("Nascimento"),
                  [](const ServidorBanPara& s) { return textfile::date(s.nascimento, textfile::DateForm::YYYYMMDD); }),
        FS::A(89, 25, QStringLiteral("Regime jurídico"), [](const ServidorBanPara& s) { return s.regime; }, 25),
        FS::A(114, 25, QStringLiteral("Vínculo"), [](const ServidorBanPara& s) { return s.vinculoNome; }, 25),
    });
}

struct LinhaMargem
{
    const MargemBanPara* m;
    sys::Currency percentual;
    bool numerado;
};
using FM = bank::Campo<LinhaMargem>;
const textfile::Layout<LinhaMargem> kMargem(QStringLiteral("margem"), 150, {
    FM::literal(1, "02"),
    FM::N(3, 9, QStringLiteral("Matrícula"), [](const LinhaMargem& l) { return l.m->matricula; }),
    FM::N(12, 2, QStringLiteral("Vínculo"), [](const LinhaMargem& l) { return l.m->vinculo; }),
    FM::N(14, 11, QStringLiteral("CPF"), [](const LinhaMargem& l) { return l.m->cpf; }, 11),
    FM::A(25, 50, QStringLiteral("Nome"), [](const LinhaMargem& l) { return l.m->nome; }, 50),
    FM::N(75, 6, QStringLiteral("Órgão"), [](const LinhaMargem& l) { return l.numerado ? l.m->numOrgao : l.m->orgao; }, 6),
    FM::N(81, 11, QStringLiteral("Bruto"), [](const LinhaMargem& l) { return textfile::cents(l.m->bruto); }),
    FM::N(92, 4, QStringLiteral("Percentual"), [](const LinhaMargem& l) { return textfile::cents(l.percentual); }),
    FM::N(96, 11, QStringLiteral("Margem"), [](const LinhaMargem& l) { return textfile::cents(l.m->margem); }),
    FM::N(107, 11, QStringLiteral("Margem líquida"), [](const LinhaMargem& l) { return textfile::cents(l.m->margemLiquida()); }),
    FM::N(118, 11, QStringLiteral("Descontos"), [](const LinhaMargem& l) { return textfile::cents(l.m->descto); }),
    FM::N(129, 11, QStringLiteral("Consignações"), [](const LinhaMargem& l) { return textfile::cents(l.m->consignacoes); }),
    FM::literal(140, "00000000000"),
});

} // namespace margensbanpara_impl
} // namespace

sys::Currency MargemBanPara::margemLiquida() const
{
    const sys::Currency r = margem - consignacoes;
    return r < sys::Currency() ? sys::Currency() : r;
}

QString linhaServidorBanPara(const ServidorBanPara& s, bool numerado) { return margensbanpara_impl::servidor(numerado).line(s); }

QString linhaMargemBanPara(const MargemBanPara& m, sys::Currency percentual, bool numerado)
{
    return margensbanpara_impl::kMargem.line({&m, percentual, numerado});
}

bool validaServidores(db::Transaction& tx, const QString& ano, const QString& mes, data::ErrosExportacao& erros,
                      const std::function<void(qint64, qint64)>& progresso)
{
    using margensbanpara_impl::texto;
    erros.limpar();
    db::Query q(tx, QStringLiteral(
        "SELECT VF.MATRICULA, FUNC.NOME, FUNC.SEXO, COUNT(*) OVER () TOTAL FROM FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF,"
        " VINCULOS_TCMCE VT WHERE VT.CD_VINCULO = VF.VINCULO AND VF.CD_FUNCIONA = FUNC.MATRICULA AND (VF.MATRICULA IN"
        " (SELECT MATRICULA FROM FOLHA WHERE ANO_REF = :ANO AND MES_REF = :MES) OR VF.ATIVO = 'S')"
        " ORDER BY FUNC.NOME, VF.MATRICULA"));
    q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes);
    q.execute();
    qint64 n = 0;
    while (q.next()) {
        ++n;
        if (progresso)
            progresso(n, q.value(3).toInt());
        const QString sexo = texto(q.value(2));
        if (sexo.isEmpty() || !QStringLiteral("_M_F").contains(sexo))
            erros.adicionar(QStringLiteral("ERRO_FUNCIONARIO"), QStringLiteral("Erros nos Funcionários :"), texto(q.value(0)),
                            texto(q.value(1)), QStringLiteral("Valor do campo Sexo inválido."));
    }
    return erros.vazio();
}

ResultadoBanPara gerarMargensBanPara(db::Transaction& tx, const QString& competencia, sys::Currency percentual,
                                     const QString& pasta, const textfile::Output::Rename& renomear)
{
    using margensbanpara_impl::texto;
    if (pasta.trimmed().isEmpty())
        throw RecusaMargens(QStringLiteral("Informe a pasta dos arquivos de margens."));
    if (!QDir().mkpath(pasta.trimmed()))
        throw textfile::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    const QDir dir(pasta.trimmed());
    const QString ano = competencia.left(4), mes = competencia.mid(4, 2);
    const bool numerado = db::scalar(tx, QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM")).toString().trimmed()
                          == u"1";
    const std::vector<std::pair<QString, db::Value>> comp = {{QStringLiteral("ANO"), db::Value(ano)},
                                                             {QStringLiteral("MES"), db::Value(mes)}};
    textfile::Output saida;
    if (renomear)
        saida.setRename(renomear);
    ResultadoBanPara r;

    textfile::Writer& ws = saida.open(dir.filePath(QStringLiteral("servidores.txt")));
    ws.write(QStringLiteral("01SERV") + ano + mes + QStringLiteral("1"));
    {
        db::Query q(tx, QStringLiteral(
            "SELECT VF.MATRICULA, VF.VINCULO, FUNC.NOME, VF.ORGAO, O.NUM_ORGAO, FUNC.CPF, FUNC.DATANASC,"
            " CASE WHEN V.REGIME_JURIDICO = 'E' THEN 'ESTATURARIO' WHEN V.REGIME_JURIDICO = 'C' THEN 'CELETISTA'"
            " WHEN V.REGIME_JURIDICO = 'A' THEN 'ADMINISTRATIVO ESPECIAL' WHEN V.REGIME_JURIDICO = 'P' THEN"
            " 'POLITICO-ADMINISTRATIVO' WHEN V.REGIME_JURIDICO = 'L' THEN 'LICITATÓRIO' WHEN V.REGIME_JURIDICO = 'R'"
            " THEN 'REGULAMENTACAO MUNICIPAL' ELSE 'ESTATUTARIO' END, V.NOME"
            " FROM CARGOS C, FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF, MUNICIPIO MUN, VINCULOS V, ORGAO O"
            " WHERE VF.ORGAO = O.CODIGO AND VF.CARGO = C.CODIGO AND MUN.COD_IBGE = FUNC.COD_IBGE AND VF.ATIVO = 'S'"
            " AND VF.MATRICULA IN (SELECT MATRICULA FROM VIEW_BRUTO_LIQ_MARG_CONS WHERE ATIVO = 'S' AND ANO_REF = :ANO"
            " AND MES_REF = :MES AND TIPOFOLHA = 'N') AND VF.CD_FUNCIONA = FUNC.MATRICULA AND VF.VINCULO = V.CODIGO"
            " ORDER BY FUNC.NOME, VF.MATRICULA"));
        for (const auto& [n, v] : comp)
            q.bind(n, v);
        q.execute();
        ServidorBanPara s;
        while (q.next()) {
            s.matricula = texto(q.value(0));
            s.vinculo = texto(q.value(1));
            s.nome = texto(q.value(2));
            s.orgao = texto(q.value(3));
            s.numOrgao = texto(q.value(4));
            s.cpf = texto(q.value(5));
            s.nascimento = q.value(6).isNull() ? QDate() : q.value(6).toDate();
            s.regime = texto(q.value(7));
            s.vinculoNome = texto(q.value(8));
            ws.write(linhaServidorBanPara(s, numerado));
            ++r.servidores;
        }
    }
    ws.write(QStringLiteral("03") + QString::number(r.servidores).rightJustified(6, u'0'));

    textfile::Writer& wm = saida.open(dir.filePath(QStringLiteral("margem.txt")));
    wm.write(QStringLiteral("01MC ") + ano + mes + QStringLiteral("1"));
    {
        // MARGEM is the net pay times the percentage, exactly, per bond.
        db::Query q(tx, QStringLiteral(
            "SELECT V.CPF, V.MATRICULA, V.NOME, VINC.NOME, O.NOME, O.NUM_ORGAO,"
            " SUM(IIF(V.TIPO = 'BRUTO', V.VALOR, 0)), SUM(IIF(V.TIPO = 'CONSIGNACOES', V.VALOR, 0)),"
            " SUM(IIF(V.TIPO = 'LIQUIDO', V.VALOR, 0)), VF.VINCULO, VF.ORGAO, SUM(IIF(V.TIPO = 'DESCTO', V.VALOR, 0))"
            " FROM VIEW_BRUTO_LIQ_MARG_CONS V"
            " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = V.MATRICULA"
            " JOIN VINCULOS VINC ON VF.VINCULO = VINC.CODIGO"
            " JOIN ORGAO O ON VF.ORGAO = O.CODIGO"
            " WHERE V.ATIVO = 'S' AND V.ANO_REF = :ANO AND V.MES_REF = :MES AND V.TIPOFOLHA = 'N'"
            " GROUP BY VF.ORGAO, O.NUM_ORGAO, O.NOME, V.NOME, V.CPF, V.MATRICULA, VF.VINCULO, VINC.NOME"
            " ORDER BY VF.ORGAO, V.NOME, V.MATRICULA"));
        for (const auto& [n, v] : comp)
            q.bind(n, v);
        q.execute();
        while (q.next()) {
            MargemBanPara m;
            m.cpf = texto(q.value(0));
            m.matricula = texto(q.value(1));
            m.nome = texto(q.value(2));
            m.vinculoNome = texto(q.value(3));
            m.orgaoNome = texto(q.value(4));
            m.numOrgao = texto(q.value(5));
            m.bruto = q.value(6).toCurrency();
            m.consignacoes = q.value(7).toCurrency();
            m.liquido = q.value(8).toCurrency();
            m.vinculo = texto(q.value(9));
            m.orgao = texto(q.value(10));
            m.descto = q.value(11).toCurrency();
            m.margem = m.liquido * sys::Rate::percent(percentual);
            wm.write(linhaMargemBanPara(m, percentual, numerado));
            r.margens.push_back(std::move(m));
        }
    }
    wm.write(QStringLiteral("03") + QString::number(qint64(r.margens.size())).rightJustified(6, u'0'));
    saida.commit();
    return r;
}

bool gerarMargensGemp(db::Transaction& tx, const QString& competencia, sys::Currency percentual, const QString& caminho,
                      data::ErrosExportacao& erros, data::MessageSink& mensagens)
{
    if (caminho.trimmed().isEmpty())
        throw RecusaMargens(kMsgInformeMargem);
    const QString ano = competencia.left(4), mes = competencia.mid(4, 2);
    if (!validaServidores(tx, ano, mes, erros))
        return false;
    const QString naView = QStringLiteral(
        " AND VF.MATRICULA IN (SELECT MATRICULA FROM VIEW_BRUTO_LIQ_MARG_CONS WHERE ATIVO = 'S' AND ANO_REF = :ANO"
        " AND MES_REF = :MES AND TIPOFOLHA = 'N')");
    UMalaDireta::OpcoesCSV o;
    o.formatoMoeda = QStringLiteral("########0.00");
    o.protegerFormulas = false; // the bank's files: its layout, cell for cell
    {
        db::Query q(tx, consultaServidoresGenp() + naView);
        q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes);
        q.execute();
        UMalaDireta::LinhasCSV linhas = UMalaDireta::linhasDaConsulta(q);
        UMalaDireta::GeraCSV(QFileInfo(caminho.trimmed()).dir().filePath(QStringLiteral("Servidores.csv")), o, linhas,
                             mensagens);
    }
    db::Query q(tx, QStringLiteral(
        "SELECT V.NOME, V.CPF, V.MATRICULA, V.CNOME, SUM(IIF(V.TIPO = 'BRUTO', V.VALOR, 0)) BRUTO,"
        " SUM(IIF(V.TIPO = 'LIQUIDO', V.VALOR, 0)) LIQUIDO, SUM(IIF(V.TIPO = 'DESCTO', V.VALOR, 0)) DESCTO,"
        " CAST(SUM(IIF(V.TIPO = 'LIQUIDO', V.VALOR, 0)) * CAST(:PCT AS NUMERIC(18,4)) / 100 AS NUMERIC(18,4)) MARGEM,"
        " V.DAT_ADMISS, V.DATA_FIM_CONTRATO, V.OCODIGO, V.ONOME, V.LNOME, V.C_COMISS, V.TEMPORARIO, V.APOSENTADO,"
        " V.PENSIONISTA"
        " FROM VIEW_BRUTO_LIQ_MARG_CONS V WHERE V.ATIVO = 'S' AND V.ANO_REF = :ANO AND V.MES_REF = :MES"
        " AND V.TIPOFOLHA = 'N'"
        " GROUP BY V.NOME, V.CPF, V.MATRICULA, V.CNOME, V.DAT_ADMISS, V.DATA_FIM_CONTRATO, V.OCODIGO, V.ONOME, V.LNOME,"
        " V.C_COMISS, V.TEMPORARIO, V.APOSENTADO, V.PENSIONISTA"));
    q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes).bind(QStringLiteral("PCT"), db::Value(percentual));
    q.execute();
    UMalaDireta::LinhasCSV linhas = UMalaDireta::linhasDaConsulta(q);
    o.vlrExtenso = true; // "Incluir valores em extenso" checked
    UMalaDireta::GeraCSV(caminho.trimmed(), o, linhas, mensagens);
    return true;
}

} // namespace loans
