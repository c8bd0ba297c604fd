// The payroll listings' selection: on a small payroll, the rows its bound
// condition selects equal those of the listing filter's original text (values
// pasted into it) for each edge of the filter, over the pay rows and over the
// bonds; codes that are no numbers are refused before any statement runs.

#include "data/FiltroFolha.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using data::FiltroBaseEscolhas;
using data::FiltroSobre;
using data::OpcoesFiltroFolha;

// The filter's original text, as the listing by sector's filter pastes it together.
QString textoOriginal(const FiltroBaseEscolhas& e, const OpcoesFiltroFolha& o, int modo)
{
    QString t;
    if (o.admissaoInicio.isValid() && o.admissaoFim.isValid())
        t += " AND (VF.DAT_ADMISS BETWEEN '" + o.admissaoInicio.toString("dd.MM.yyyy") + "' AND '"
             + o.admissaoFim.toString("dd.MM.yyyy") + "')";
    if (o.nivel == data::NivelEnsino::Medio)
        t += " AND VF.NIVEL = 'N'";
    if (o.nivel == data::NivelEnsino::Superior)
        t += " AND VF.NIVEL = 'S'";
    if (o.conta == data::ComConta::Sim)
        t += " AND VF.CONTRA_CHEQUE = 'N'";
    if (o.conta == data::ComConta::Nao)
        t += " AND VF.CONTRA_CHEQUE = 'S'";
    QStringList tipos;
    for (std::int64_t v : e.vinculos)
        tipos << QString::number(v).rightJustified(2, u' ');
    const auto lista = [](const data::FiltroLista& l, bool aspas) {
        QStringList c;
        for (const QString& x : l.codigos)
            c << (aspas ? "'" + x + "'" : x);
        return QString(l.excluir ? "not in(" : "in(") + c.join(',') + ")";
    };
    const bool folha = modo == 1;
    if (folha) {
        t += " AND F.MES_REF = '" + e.mes + "' AND F.ANO_REF ='" + e.ano + "'";
        t += " AND F.VINCULO IN (" + tipos.join(',') + ") ";
        if (!o.eventosZerados)
            t += " AND (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0 )";
        if (!o.evento.isEmpty())
            t += " AND F.MATRICULA IN (SELECT MATRICULA FROM FOLHA WHERE CD_PROVENTO = " + o.evento + " AND ANO_REF = '"
                 + e.ano + "' AND MES_REF = '" + e.mes + "' AND TIPOFOLHA = '" + e.tipoFolha + "')";
        if (!o.eventosZerados)
            t += " AND (VL_TOTAL_PRO <> 0 OR VL_TOTAL_DSP <> 0 )";
    } else {
        t += " AND VF.VINCULO IN (" + tipos.join(',') + ") ";
    }
    const QString a = folha ? "F." : "VF.";
    if (e.avancado) {
        const std::pair<const data::FiltroLista*, QString> listas[] = {
            {&e.listaFunc, a + "MATRICULA"}, {&e.listaOrgao, folha ? "F.CD_ORGAO" : "VF.ORGAO"},
            {&e.listaSetor, folha ? "F.CD_SETOR" : "VF.SETOR"}, {&e.listaBanco, "VF.BANCO"},
            {&e.listaUO, a + "CD_UNID_ORC"}};
        for (const auto& [l, coluna] : listas)
            if (!l->codigos.isEmpty())
                t += " AND " + coluna + " " + lista(*l, l == &e.listaFunc || l == &e.listaBanco);
    } else {
        if (!e.matricula.isEmpty())
            t += " AND " + a + "MATRICULA  = '" + e.matricula + "'";
        if (!e.orgao.isEmpty())
            t += QString(folha ? " AND F.CD_ORGAO  = " : " AND VF.ORGAO = ") + e.orgao;
        if (!e.setor.isEmpty())
            t += QString(folha ? " AND F.CD_SETOR = " : " AND VF.SETOR = ") + e.setor;
        if (!e.unidOrc.isEmpty())
            t += " AND " + a + "CD_UNID_ORC = " + e.unidOrc;
        if (!o.banco.isEmpty())
            t += " AND VF.BANCO = " + o.banco;
    }
    if (folha)
        t += " AND F.TIPOFOLHA = '" + e.tipoFolha + "'";
    // The benefit option is part of the main statement over the pay rows.
    if (folha && !o.tipoBeneficio.isEmpty())
        t += " AND F.MATRICULA in (Select matricula from beneficio_rpps where TRIM(TPBENEFICIO) = '" + o.tipoBeneficio
             + "')";
    return t;
}

class FiltroFolhaTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        dm.commitRetaining();
    }

    std::set<QString> linhas(int modo, const QString& condicao, const FuncaoGeral::SqlParams& params = {})
    {
        const QString sql = modo == 1 ? "SELECT F.CODIGO FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = "
                                        "F.MATRICULA JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE 1 = 1"
                                      : "SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF WHERE 1 = 1";
        db::Query q(dm.VADIravid, sql + condicao);
        for (const auto& [nome, valor] : params)
            q.bind(nome, valor);
        q.execute();
        std::set<QString> r;
        while (q.next())
            r.insert(q.value(0).toString().trimmed());
        return r;
    }

    static FiltroBaseEscolhas marco()
    {
        FiltroBaseEscolhas e;
        e.ano = "2026";
        e.mes = "03";
        e.tipoFolha = "N";
        e.vinculos = {3, 23};
        return e;
    }
};

TEST_F(FiltroFolhaTest, RowsEqualThoseOfTheOriginalTextForEachEdge)
{
    struct Caso
    {
        const char* nome;
        std::function<void(FiltroBaseEscolhas&, OpcoesFiltroFolha&)> preparar;
        std::size_t linhasFolha;    // pay rows selected
        std::size_t vinculos;       // bonds selected
    };
    const QDate ini(2019, 1, 1), fim(2020, 12, 31);
    const Caso casos[] = {
        {"the base choices only", [](auto&, auto&) {}, 15, 6},
        {"one admission date: no admission condition", [&](auto&, auto& o) { o.admissaoInicio = ini; }, 15, 6},
        {"higher level within an admission period",
         [&](auto&, auto& o) {
             o.nivel = data::NivelEnsino::Superior;
             o.admissaoInicio = ini;
             o.admissaoFim = fim;
         },
         9, 2},
        {"secondary level paid in a bank",
         [](auto&, auto& o) {
             o.nivel = data::NivelEnsino::Medio;
             o.conta = data::ComConta::Sim;
         },
         4, 3},
        {"paid by payslip", [](auto&, auto& o) { o.conta = data::ComConta::Nao; }, 4, 2},
        {"\"Ambos\" and \"Nenhum\"",
         [](auto&, auto& o) {
             o.conta = data::ComConta::Ambos;
             o.nivel = data::NivelEnsino::Todos;
         },
         15, 6},
        {"an event selects whole bonds", [](auto&, auto& o) { o.evento = "3"; }, 9, 6},
        {"zero lines under an event, kept with \"Eventos Zerados\"",
         [](auto&, auto& o) {
             o.evento = "3";
             o.eventosZerados = true;
         },
         10, 6},
        {"a typed bank", [](auto&, auto& o) { o.banco = "001"; }, 11, 4},
        {"a typed bank of one digit", [](auto&, auto& o) { o.banco = "1"; }, 11, 4},
        {"registration and organ typed",
         [](auto& e, auto&) {
             e.matricula = "0000001";
             e.orgao = "1";
         },
         7, 1},
        {"sector and budget unit typed",
         [](auto& e, auto&) {
             e.setor = "1";
             e.unidOrc = "1";
         },
         11, 4},
        {"advanced lists, the typed bank yielding to the bank list",
         [](auto& e, auto& o) {
             e.avancado = true;
             e.listaOrgao = {{"2"}, true};
             e.listaBanco = {{"001"}, false};
             e.listaFunc = {{"0000001", "0000003", "0000004"}, false};
             o.banco = "104";
         },
         9, 2},
        {"a benefit type", [](auto&, auto& o) { o.tipoBeneficio = "1"; }, 7, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        FiltroBaseEscolhas e = marco();
        OpcoesFiltroFolha o;
        c.preparar(e, o);
        const data::CondicaoFiltro pagamentos = data::filtroFolha(e, o, FiltroSobre::Folha);
        const auto nossas = linhas(1, pagamentos.sql, pagamentos.params);
        EXPECT_EQ(nossas, linhas(1, textoOriginal(e, o, 1)));
        EXPECT_EQ(nossas.size(), c.linhasFolha);
        EXPECT_TRUE(pagamentos.sql.count("VL_TOTAL_PRO") <= 1) << "the zero-line rule once";

        const data::CondicaoFiltro vinculos = data::filtroFolha(e, o, FiltroSobre::Vinculo);
        const auto nossos = linhas(2, vinculos.sql, vinculos.params);
        EXPECT_EQ(nossos.size(), c.vinculos);
        // Over the bonds the benefit option narrows the lists too, where the original text lists every bond.
        if (o.tipoBeneficio.isEmpty()) {
            EXPECT_EQ(nossos, linhas(2, textoOriginal(e, o, 2)));
        }
        EXPECT_FALSE(vinculos.sql.contains("MES_REF")) << "the bonds are never filtered by competence";
    }
}

TEST_F(FiltroFolhaTest, CodesThatAreNoNumbersAreRefusedAndNothingRuns)
{
    const auto antes = linhas(1, QString());
    struct Caso
    {
        std::function<void(FiltroBaseEscolhas&, OpcoesFiltroFolha&)> preparar;
        QString mensagem;
    };
    const Caso casos[] = {
        {[](auto&, auto& o) { o.banco = "1 or 1=1"; },
         QStringLiteral("O código de banco \"1 or 1=1\" é inválido: informe somente números.")},
        {[](auto&, auto& o) { o.evento = "3) OR (1=1"; },
         QStringLiteral("O código de evento \"3) OR (1=1\" é inválido: informe somente números.")},
        {[](auto&, auto& o) { o.tipoBeneficio = "1' OR '1'='1"; },
         QStringLiteral("O código de tipo de benefício \"1' OR '1'='1\" é inválido: informe somente números.")},
        {[](auto& e, auto&) { e.vinculos.clear(); }, QStringLiteral("Selecione pelo menos um tipo de vínculo.")},
        {[](auto& e, auto&) { e.orgao = "1 or 1=1"; },
         QStringLiteral("O código de órgão \"1 or 1=1\" é inválido: informe somente números.")},
    };
    for (const Caso& c : casos) {
        FiltroBaseEscolhas e = marco();
        OpcoesFiltroFolha o;
        c.preparar(e, o);
        EXPECT_EQ(data::validarFiltroFolha(e, o), c.mensagem);
        for (FiltroSobre s : {FiltroSobre::Folha, FiltroSobre::Vinculo}) {
            try {
                data::filtroFolha(e, o, s);
                ADD_FAILURE() << "accepted: " << c.mensagem.toStdString();
            } catch (const data::FiltroBaseErro& x) {
                EXPECT_EQ(x.message(), c.mensagem);
            }
        }
    }
    EXPECT_EQ(linhas(1, QString()), antes) << "the pay rows are as they were";
}

} // namespace
