#pragma once
// The payslip models' test fixture: a throwaway database with three bonds of a
// March 2026 payroll (ANA 11 lines, BRUNO 13, CARLA 2), their events with the
// payroll's version of the flags, and helpers to print and read back a model.

#include "payslips/ConjuntoContraCheque.h"
#include "payslips/reports/TRptContraCheque.h"

#include "../leave/LeaveDb.h"
#include "ReportsFixture.h"
#include "TabelasOficiaisTeste.h"
#include "TestDatabase.h"
#include "calculation/ImpostosMotor.h"
#include "data/PayRowStore.h"

#include <gtest/gtest.h>

namespace contracheque_fixture {

using payslips::EscolhasContraCheque;
using payslips::FigurasContraCheque;
using payslips::reports::OpcoesContraCheque;
using payslips::reports::TRptContraCheque;
using sys::Currency;

inline Currency M(const char* t) { return *Currency::parse(QString::fromLatin1(t)); }

// Event code, category, sign, operation; INSS, IR and own-scheme flags of the payroll's version.
struct Ev
{
    int codigo;
    const char* cprov;
    const char* tipo;
    bool inss, ir, pm;
};
const Ev kEventos[] = {
    {1, "SB", "+", true, true, true},    {2, "AE", "+", true, true, true},    {3, "HE", "+", true, true, false},
    {4, "PD", "+", true, true, false},   {5, "FA", "-", true, true, false},   {6, "IN", "-", false, true, false},
    {7, "IR", "-", false, false, false}, {9, "EC", "-", false, false, false}, {10, "UT", "+", false, false, false},
    {11, "SF", "+", false, false, false}, {13, "QE", "+", false, false, false}, {14, "TP", "+", false, false, false},
    {15, "FP", "+", false, false, false},
    // A rescission's thirteenth (its INSS flagged for income tax, as older databases have it).
    {16, "DP", "+", true, true, false},  {17, "DI", "+", true, true, false},   {18, "ID", "-", false, true, false},
    {19, "RD", "-", false, false, false},
};

class ContraChequeTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    std::optional<db::Attachment> att;
    std::optional<db::Transaction> tx;
    QTemporaryDir dir;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att.emplace(db::Attachment::attach(p));
        tx.emplace(*att);
        testsupport::apagarTabelasOficiais(*tx);   // the fixture's tables alone
        leavetest::estrutura(*tx);
        tx->execute("update or insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('2304400', 'FORTALEZA', 'CE') "
                    "matching (COD_IBGE)");
        for (int t : {1, 2})
            tx->execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                        "REG_PREV, VINCULO_DIRF, CALC_FGTS, ALIQ_FGTS) values (:C, :N, '1', 'S', '10', 'S', 1, 'N', :R, "
                        "1, :F, 8)",
                        {{"C", t}, {"N", t == 1 ? QStringLiteral("CELETISTA") : QStringLiteral("ESTATUTARIO")},
                         {"R", t == 1 ? "1" : "2"}, {"F", t == 1 ? "S" : "N"}});
        for (const Ev& e : kEventos)
            tx->execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                        "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                        "AC_ISS, CLASSIFICACAO, ORDEM) values (:C, :N, :T, 'S', 'M', 'N', 'N', 'N', 'S', 'S', 'S', 'S', "
                        ":CP, 'S', 'N', 'N', 'S', 'N', 'O', :O)",
                        {{"C", e.codigo}, {"N", QStringLiteral("EVENTO %1 %2").arg(e.codigo).arg(e.cprov)},
                         {"T", e.tipo}, {"CP", e.cprov}, {"O", QString::number(e.codigo).rightJustified(3, u'0')}});
        for (const Ev& e : kEventos)
            tx->execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, "
                        "INSS, IR, AC_PMSS) values (:K, '2026', '03', 'N', :C, 'S', :I, :R, :P)",
                        {{"K", e.codigo}, {"C", e.codigo}, {"I", e.inss ? "S" : "N"}, {"R", e.ir ? "S" : "N"},
                         {"P", e.pm ? "S" : "N"}});
        leavetest::pessoa(*tx, 1, "ANA");
        leavetest::pessoa(*tx, 2, "BRUNO");
        leavetest::pessoa(*tx, 3, "CARLA");
        tx->execute("update FUNCIONARIO set DATANASC = '1990-03-15', PIS_PASEP = '12345678901' where MATRICULA = 3");
        leavetest::vinculo(*tx, 1, "0000001", 1, "2020-01-01", "S", 1);
        leavetest::vinculo(*tx, 2, "0000002", 2, "2021-02-01", "S", 2);
        leavetest::vinculo(*tx, 3, "0000003", 3, "2022-03-01", "S", 1);
        tx->execute("update VINCULOS_FUNCIONARIO set FIXAR_BASE_PM = 'S', BASE_PM = 1234.56 where MATRICULA = '0000002'");
        // One income-tax and family-allowance dependant of ANA; the income-tax table in force.
        tx->execute("insert into DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DEP_SF) "
                    "values (1, 1, 'FILHO', 'FILHO', '2020-06-01', '01', 'S', 'S')");
        tx->execute("insert into PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) values (1, '01', '2020', 189.59, 0)");
        leavetest::ferias(*tx, 1, "0000002", 2, "2025-01-10", "2026", "03", "N");

        // ANA: eleven lines; BRUNO: the same and two more (vacation third, instalment 5 of 24); CARLA: two.
        for (const char* m : {"0000001", "0000002"}) {
            const int pes = m[6] - '0';
            linha(m, pes, 1, "30", "3000", "3000", nullptr);
            linha(m, pes, 2, "2", "5", "150", nullptr);
            linha(m, pes, 3, "10", "0", "200", nullptr);
            linha(m, pes, 4, "1", "0", "100", nullptr);
            linha(m, pes, 13, "3", "1", "90", nullptr);
            linha(m, pes, 14, "5", "0", "50", nullptr);
            linha(m, pes, 15, "7", "0", "70", nullptr);
            linha(m, pes, 11, "1", "0", "60", nullptr);
            linha(m, pes, 5, "2", "0", nullptr, "200");
            linha(m, pes, 6, "1", "11", nullptr, "330");
            linha(m, pes, 7, "1", "27.5", nullptr, "120");
        }
        linha("0000002", 2, 10, "1", "0", "1000", nullptr);
        linha("0000002", 2, 9, "20", "150", nullptr, "150", "24");
        linha("0000003", 3, 1, "30", "1000", "1000", nullptr);
        linha("0000003", 3, 6, "1", "11", nullptr, "110");
        tx->commitRetaining();
    }

    void linha(const char* matricula, int pessoa, int evento, const char* q, const char* b, const char* pro,
               const char* dsp, const char* ref = nullptr, const char* ano = "2026", const char* mes = "03",
               const char* tipo = "N", const char* decimo = "N")
    {
        const Ev* e = nullptr;
        for (const Ev& x : kEventos)
            if (x.codigo == evento)
                e = &x;
        tx->execute("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                    "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, "
                    "ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, "
                    "CD_DEPTO, CD_CARGO, VINCULO, REF) values (null, current_date, :A, :MS, 'maria', :P, :M, :E, :CP, "
                    ":TP, 'M', 'S', :Q, :B, :PRO, :DSP, 'C', :T, :D, '1', 1, 1, 1, 0, 0, 0, 1, "
                    "(select VINCULO from VINCULOS_FUNCIONARIO where MATRICULA = :M), :R)",
                    {{"A", ano}, {"MS", mes}, {"P", pessoa}, {"M", QString::fromLatin1(matricula)}, {"E", evento},
                     {"CP", e->cprov}, {"TP", QString::fromLatin1(e->tipo) == u"+" ? "P" : "D"}, {"Q", M(q)},
                     {"B", M(b)}, {"PRO", pro ? db::Value(M(pro)) : db::Value()},
                     {"DSP", dsp ? db::Value(M(dsp)) : db::Value()}, {"T", tipo}, {"D", decimo},
                     {"R", ref ? db::Value(ref) : db::Value()}});
    }

    static EscolhasContraCheque escolhas(const char* ano = "2026", const char* mes = "03", const char* tipo = "N")
    {
        EscolhasContraCheque e;
        e.filtro.ano = QString::fromLatin1(ano);
        e.filtro.mes = QString::fromLatin1(mes);
        e.filtro.tipoFolha = QString::fromLatin1(tipo);
        e.filtro.vinculos = {1, 2};
        return e;
    }

    report::DataSource linhas(const EscolhasContraCheque& e, const QStringList& colunas = TRptContraCheque::colunas())
    {
        const bool h = payslips::temHistorico(*tx, e.filtro.ano, e.filtro.mes, e.filtro.tipoFolha);
        // Only the columns the model says it reads.
        return payslips::conjuntoContraCheque(*tx, payslips::consultaContraCheque(e, h), colunas);
    }

    report::Document imprimir(FigurasContraCheque& f, const report::DataSource& rows, const OpcoesContraCheque& o = {})
    {
        const report::Report r = TRptContraCheque::definicao(
            f, {QStringLiteral("CÂMARA MUNICIPAL DE TESTE"), QStringLiteral("12345678000195"), {}}, o);
        return report::layout(r, rows);
    }

    // The PDF as pdftotext reads it; with ZZ_KEEP_REPORT, the PDF and the PNG of every page are kept there.
    QStringList pdf(const report::Document& doc, const QString& nome)
    {
        const QString path = dir.filePath(nome + ".pdf");
        QString erro;
        EXPECT_TRUE(report::writePdf(doc, path, &erro)) << erro.toStdString();
        const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
        if (!keep.isEmpty())
            for (int p = 0; p < doc.pageCount(); ++p)
                report::renderPage(doc, p, 96).save(QStringLiteral("%1/%2-%3.png").arg(keep, nome).arg(p + 1));
        return reports_fixture::textoPdf(path);
    }

    // Every placed band of a name, in order, with its page.
    static std::vector<std::pair<int, const report::PlacedBand*>> bandas(const report::Document& d, const QString& nome)
    {
        std::vector<std::pair<int, const report::PlacedBand*>> r;
        for (int p = 0; p < d.pageCount(); ++p)
            for (const report::PlacedBand& b : d.pages[size_t(p)].bands)
                if (b.name == nome)
                    r.emplace_back(p, &b);
        return r;
    }
    static const report::PlacedElement* elemento(const report::PlacedBand& b, const QString& nome)
    {
        for (const report::PlacedElement& e : b.elements)
            if (e.element.name == nome)
                return &e;
        return nullptr;
    }
};

inline double px(double mm) { return report::mmToPx(mm); }

} // namespace contracheque_fixture
