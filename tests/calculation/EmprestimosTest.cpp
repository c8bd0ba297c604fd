// Loan instalments in the normal payroll: which loans, the instalment number,
// the loan's progress, and the row updated or added.

#include "ItensFixture.h"
#include "calculation/Emprestimos.h"

namespace emprestimos_test {

using namespace itens_teste;

namespace {

// A loan of 12 instalments of 250.00 from 03/2021 to 02/2022 charged by event 40 (PD, '-', not fixed).
struct FixtureEmprestimo : Fixture
{
    FixtureEmprestimo()
    {
        evento(40, "PD", '-', 'M');
        evento(41, "PD", '-', 'M').fixo = true;   // fixed: never charged
        evento(42, "DV", '-', 'M');               // another category
        evento(43, "PD", '+', 'M');               // a credit
        t.vinculos[kMat].departamento = 4;
        t.vinculos[kMat].setor = 5;
        t.vinculos[kMat].orgao = 6;
    }
    EmprestimoItem emprestimo(int qtdePag, const char* compAtual, std::int64_t evento = 40, std::int64_t codigo = 1)
    {
        EmprestimoItem e;
        e.codigo = codigo;
        e.matricula = kMat;
        e.cdProvento = evento;
        e.ano = "2021";
        e.mes = "03";
        e.anoFim = "2022";
        e.mesFim = "02";
        e.qtdePrest = 12;
        e.qtdePag = qtdePag;
        e.vlPrest = M("250");
        e.compAtual = QString::fromLatin1(compAtual);
        return e;
    }
    PayRow& parcela(const char* mes, const char* ref, std::int64_t evento = 40, const char* ano = "2021")
    {
        PayRow& r = linha(ano, mes, 'N', evento, "250", "1", nullptr, "250");
        r.ref = QString::fromLatin1(ref);
        return r;
    }
};

struct Caso
{
    const char* nome;
    const char* ano;
    const char* mes;
    char folha;
    int qtdePag;            // loan as read
    const char* compAtual;
    const char* linhaRef;   // the payroll already holds the loan's row with this REF (nullptr: none)
    // expected
    int parcelas;
    const char* ref;
    int qtdePagDepois;
    const char* compDepois;
    bool novaLinha;
};

// k = QTDE_PAG + 1 when the competence was not counted yet, QTDE_PAG when
// COMP_ATUAL is this competence; an earlier competence keeps its own number.
const Caso kCasos[] = {
    {"first calculation of March: 0 + 1", "2021", "03", 'N', 0, "", nullptr, 1, "1/12", 1, "202103", true},
    {"March again: counted, 1", "2021", "03", 'N', 1, "202103", "1/12", 1, "1/12", 1, "202103", false},
    {"April after March: 1 + 1", "2021", "04", 'N', 1, "202103", nullptr, 1, "2/12", 2, "202104", true},
    {"row deleted, March again: back, not counted", "2021", "03", 'N', 1, "202103", nullptr, 1, "1/12", 1, "202103", true},
    {"complementary payroll: nothing", "2021", "03", 'C', 0, "", nullptr, 0, nullptr, 0, "", false},
    {"March after April: its own 1/12, COMP_ATUAL stays", "2021", "03", 'N', 2, "202104", "1/12", 1, "1/12", 2, "202104", false},
    {"March after April without its row: 2 - (04 - 03) = 1", "2021", "03", 'N', 2, "202104", nullptr, 1, "1/12", 2, "202104", true},
    {"before the first instalment: not running", "2021", "02", 'N', 0, "", nullptr, 0, nullptr, 0, "", false},
    {"twelfth counted: not running", "2022", "02", 'N', 12, "202202", "12/12", 0, nullptr, 0, "", false},
};

} // namespace

TEST(AdicionaEmprestimo, InstalmentNumberAndProgress)
{
    for (const Caso& k : kCasos) {
        SCOPED_TRACE(k.nome);
        FixtureEmprestimo fx;
        if (k.linhaRef)
            fx.parcela(k.mes, k.linhaRef, 40, k.ano);
        const auto p = AdicionaEmprestimo(fx.ctx(k.ano, k.mes, k.folha), {fx.emprestimo(k.qtdePag, k.compAtual)});
        ASSERT_EQ(int(p.size()), k.parcelas);
        if (!k.parcelas)
            continue;
        EXPECT_EQ(p[0].linha.ref, QString::fromLatin1(k.ref));
        EXPECT_EQ(p[0].emprestimo.qtdePag, k.qtdePagDepois);
        EXPECT_EQ(p[0].emprestimo.compAtual, QString::fromLatin1(k.compDepois));
        EXPECT_EQ(p[0].linha.codigo.has_value(), !k.novaLinha);
        EXPECT_EQ(p[0].linha.vlTotalDsp, M("250"));
        EXPECT_EQ(p[0].linha.baseCalculo, M("250"));
        EXPECT_EQ(p[0].linha.quantidade, M("1"));
        EXPECT_EQ(p[0].linha.tipoProv, QChar('D'));
    }
}

// Recomputing March after April, then April again: April's instalment is counted once.
TEST(AdicionaEmprestimo, EarlierMonthRecomputedDoesNotCountTheLaterTwice)
{
    FixtureEmprestimo fx;
    EmprestimoItem e = fx.emprestimo(0, "");
    fx.parcela("03", "1/12");
    e = AdicionaEmprestimo(fx.ctx("2021", "03"), {e})[0].emprestimo;   // March: 1, 202103
    fx.parcela("04", "2/12");
    e = AdicionaEmprestimo(fx.ctx("2021", "04"), {e})[0].emprestimo;   // April: 2, 202104
    EXPECT_EQ(e.qtdePag, 2);
    e = AdicionaEmprestimo(fx.ctx("2021", "03"), {e})[0].emprestimo;   // March again
    EXPECT_EQ(e.compAtual, "202104");
    const auto abril = AdicionaEmprestimo(fx.ctx("2021", "04"), {e});  // April again
    EXPECT_EQ(abril[0].emprestimo.qtdePag, 2);
    EXPECT_EQ(abril[0].linha.ref, QString("2/12"));
    EXPECT_FALSE(abril[0].emprestimoMuda());
}

TEST(AdicionaEmprestimo, NewRowCarriesTheBondAndTheEvent)
{
    FixtureEmprestimo fx;
    const auto p = AdicionaEmprestimo(fx.ctx("2021", "05"), {fx.emprestimo(2, "202104")});
    ASSERT_EQ(p.size(), 1u);
    const PayRow& r = p[0].linha;
    EXPECT_EQ(r.matricula, kMat);
    EXPECT_EQ(r.anoRef + r.mesRef, "202105");
    EXPECT_EQ(r.cdProvento, 40);
    EXPECT_EQ(r.cprov, "PD");
    EXPECT_EQ(r.fixo, QChar('N'));
    EXPECT_EQ(r.operacao, QChar('M'));
    EXPECT_EQ(r.tipoDecimo, QChar('N'));
    EXPECT_EQ(r.tipoFolha, QChar('N'));
    EXPECT_EQ(r.acao, QChar('C'));
    EXPECT_EQ(r.tipoCalculo, QChar('1'));
    EXPECT_EQ(r.usuario, "ADMIN");
    EXPECT_EQ(r.datGerar, QDate(2024, 5, 31));
    EXPECT_EQ(r.cdDepto, 4);
    EXPECT_EQ(r.cdSetor, 5);
    EXPECT_EQ(r.cdOrgao, 6);
    EXPECT_EQ(r.cdCargo, 70);
    EXPECT_EQ(r.ref, QString("3/12"));
    EXPECT_FALSE(r.vlTotalPro.has_value());
}

TEST(AdicionaEmprestimo, UnqualifiedEventsSkippedAndEachLoanItsOwnRow)
{
    FixtureEmprestimo fx;
    // an existing row of event 40 with another amount: the first loan takes it, the second gets a new one
    PayRow& existente = fx.parcela("05", "9/12");
    existente.vlTotalDsp = M("99");
    EmprestimoItem segundo = fx.emprestimo(0, "", 40, 2);
    segundo.vlPrest = M("80.50");
    segundo.qtdePrest = 10;
    const auto p = AdicionaEmprestimo(fx.ctx("2021", "05"),
                                      {fx.emprestimo(2, "202104", 41, 7), fx.emprestimo(2, "202104", 42, 8),
                                       fx.emprestimo(2, "202104", 43, 9), fx.emprestimo(2, "202104"), segundo});
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].linha.codigo, existente.codigo);
    EXPECT_EQ(p[0].linha.vlTotalDsp, M("250"));
    EXPECT_EQ(p[0].linha.ref, QString("3/12"));
    EXPECT_FALSE(p[1].linha.codigo.has_value());
    EXPECT_EQ(p[1].linha.vlTotalDsp, M("80.50"));
    EXPECT_EQ(p[1].linha.ref, QString("1/10"));
    EXPECT_EQ(p[1].emprestimo.codigo, 2);
}

} // namespace emprestimos_test
