// The closing's consistency rules, judged in memory over a small payroll:
// one bond, active and processed, with a base-salary item, changed per case.

#include "payroll/RegrasFechamento.h"

#include <gtest/gtest.h>

#include <functional>

namespace regras_fechamento_test {

using namespace payroll;
using sys::Currency;

namespace {

Currency c(const char* t) { return *Currency::parse(QString::fromLatin1(t)); }

ItemFechamento item(std::int64_t evento, const char* cprov, const char* tipoprov, const char* valor,
                    const char* quantidade = "30")
{
    ItemFechamento i;
    i.cdProvento = evento;
    i.nomeEvento = QStringLiteral("EVENTO %1").arg(evento);
    i.cprov = QString::fromLatin1(cprov);
    i.tipoprov = QString::fromLatin1(tipoprov);
    i.quantidade = c(quantidade);
    if (valor) {
        if (i.tipoprov == QLatin1String("P"))
            i.valorPro = c(valor);
        else
            i.valorDsp = c(valor);
    }
    i.vinculo = 1;
    i.permiteRepeticao = QStringLiteral("N");
    return i;
}

AfastamentoFechamento afast(std::int64_t codigo, const char* cod, QDate ini, QDate fim, std::optional<int> tipo = 2,
                            const char* pagInst = "N")
{
    AfastamentoFechamento a;
    a.codigo = codigo;
    a.codAfast = QString::fromLatin1(cod);
    a.inicio = ini;
    a.fim = fim;
    a.compIni = ini.toString(QStringLiteral("yyyyMM"));
    a.compFim = fim.toString(QStringLiteral("yyyyMM"));
    a.tipo = tipo;
    a.temTipo = true;
    a.pagInst = QString::fromLatin1(pagInst);
    return a;
}

struct Folha
{
    CompetenciaFechamento comp;
    VinculoFechamento v;
    std::vector<ItemFechamento> lista;   // the bond's items in the payroll

    Folha()
    {
        comp.ano = QStringLiteral("2024");
        comp.mes = QStringLiteral("03");
        comp.tipo = QStringLiteral("N");
        comp.tiposVinculo.insert(1, {QStringLiteral("EFETIVO"), QStringLiteral("N")});
        comp.tiposVinculo.insert(3, {QStringLiteral("CONTRATADO"), QStringLiteral("S")});
        v.matricula = QStringLiteral("0000001");
        v.nome = QStringLiteral("MARIA SOUZA");
        v.temDados = true;
        v.cpf = QStringLiteral("11111111111");
        v.ativo = QStringLiteral("S");
        v.processa = QStringLiteral("S");
        v.datAdmiss = QDate(2020, 1, 1);
        v.regPrev = QStringLiteral("1");
        v.orgao = 1;
        v.setor = 2;
        itens().push_back(item(1, "SB", "P", "1000", "30"));
        comp.addPessoa({v.matricula, v.cpf, v.nome});
    }
    std::vector<ItemFechamento>& itens() { return lista; }
    void semItens()
    {
        lista.clear();
        comp.pessoasPorCpf.clear();
    }
    // The competence with the bond's items as they stand.
    const CompetenciaFechamento& competencia()
    {
        if (lista.empty())
            comp.itens.remove(v.matricula);
        else
            comp.itens[v.matricula] = lista;
        return comp;
    }
    std::vector<AfastamentoFechamento>& afastamentos() { return comp.afastamentos[v.matricula]; }
    QStringList julgar()
    {
        std::vector<Inconsistencia> saida;
        std::vector<LinhaSnapshot> snapshot;
        validarVinculo(competencia(), v, saida, snapshot);
        QStringList r;
        for (const Inconsistencia& i : saida)
            r << i.inconsistencia;
        return r;
    }
};

const QString kLM = QStringLiteral("\"LICENÇA MATERNIDADE\"");
const QString kSomaLmSb = QStringLiteral("Soma das quantidades de dias dos eventos \"LICENÇA MATERNIDADE\" e "
                                         "\"SALÁRIO BASE\" não podem ultrapassar 30 dias.");

} // namespace

TEST(RegrasFechamento, TableOfCases)
{
    struct Caso
    {
        const char* nome;
        std::function<void(Folha&)> montar;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"clean bond", [](Folha&) {}, {}},
        {"same CPF, other names: every other bond on a line of its own",
         [](Folha& f) {
             f.comp.addPessoa({QStringLiteral("0000002"), f.v.cpf, QStringLiteral("MARIA DE SOUZA")});
             f.comp.addPessoa({QStringLiteral("0000003"), f.v.cpf, QStringLiteral("MARIA S.")});
             f.comp.addPessoa({QStringLiteral("0000004"), f.v.cpf, f.v.nome});   // same name: fine
         },
         {msg::kMesmoCpf + QStringLiteral("\n    0000002 MARIA DE SOUZA\n    0000003 MARIA S.")}},
        {"dismissed in an earlier month", [](Folha& f) { f.v.dataDeslig = QDate(2024, 2, 10); },
         {msg::kDesligado + QStringLiteral("10/02/2024")}},
        {"dismissed in the month itself", [](Folha& f) { f.v.dataDeslig = QDate(2024, 3, 5); }, {}},
        {"vacation third without vacation", [](Folha& f) { f.itens().push_back(item(5, "UT", "P", "300")); },
         {msg::kTercoSemFerias}},
        {"vacation third with its vacation",
         [](Folha& f) {
             f.itens().push_back(item(5, "UT", "P", "300"));
             f.comp.comFerias.insert(f.v.matricula);
         },
         {}},
        {"4a: not processed, no leave", [](Folha& f) { f.v.processa = QStringLiteral("N"); },
         {msg::kSemProcessamento}},
        {"4a: a leave of code 11 does not count",
         [](Folha& f) {
             f.v.processa = QStringLiteral("N");
             f.afastamentos().push_back(afast(1, "11", QDate(2024, 1, 1), QDate(2024, 6, 30)));
         },
         {msg::kSemProcessamento}},
        {"4d: unpaid leave over the month with items",
         [](Folha& f) {
             f.v.processa = QStringLiteral("N");
             f.afastamentos().push_back(afast(1, "10", QDate(2024, 1, 10), QDate(2024, 5, 10)));
         },
         {msg::kSemRemuneracaoComEventos}},
        {"4b: returns on day 20 without earnings",
         [](Folha& f) {
             f.v.processa = QStringLiteral("N");
             f.semItens();
             f.afastamentos().push_back(afast(1, "10", QDate(2024, 1, 10), QDate(2024, 3, 20)));
         },
         {msg::kRetornando}},
        {"4b: a leave ending on the 28th of February ends the month",
         [](Folha& f) {
             f.comp.ano = QStringLiteral("2023");
             f.comp.mes = QStringLiteral("02");
             f.v.processa = QStringLiteral("N");
             f.semItens();
             f.afastamentos().push_back(afast(1, "10", QDate(2023, 1, 10), QDate(2023, 2, 28)));
         },
         {}},
        {"4b: the 28th of a leap February is not its end",
         [](Folha& f) {
             f.comp.mes = QStringLiteral("02");
             f.v.processa = QStringLiteral("N");
             f.semItens();
             f.afastamentos().push_back(afast(1, "10", QDate(2024, 1, 10), QDate(2024, 2, 28)));
         },
         {msg::kRetornando}},
        {"4c: goes on leave on day 15 without earnings",
         [](Folha& f) {
             f.v.processa = QStringLiteral("N");
             f.semItens();
             f.afastamentos().push_back(afast(1, "10", QDate(2024, 3, 15), QDate(2024, 6, 30)));
         },
         {msg::kEntrando}},
        {"4c: right after another leave ending the day before",
         [](Folha& f) {
             f.v.processa = QStringLiteral("N");
             f.semItens();
             f.afastamentos().push_back(afast(1, "10", QDate(2024, 3, 15), QDate(2024, 6, 30)));
             f.afastamentos().push_back(afast(2, "10", QDate(2024, 1, 1), QDate(2024, 3, 14)));
         },
         {}},
        {"5a: processed and on leave over the month",
         [](Folha& f) { f.afastamentos().push_back(afast(1, "10", QDate(2024, 1, 10), QDate(2024, 5, 10))); },
         {msg::kProcessadoAfastado}},
        {"5: the first covering leave is the lowest code, paid by the institute",
         [](Folha& f) {
             f.afastamentos().push_back(afast(1, "03", QDate(2024, 1, 10), QDate(2024, 5, 10), 1, "S"));
             f.afastamentos().push_back(afast(2, "10", QDate(2024, 1, 10), QDate(2024, 5, 10)));
         },
         {}},
        {"5c: paid leave ending on the last day, no items",
         [](Folha& f) {
             f.semItens();
             f.afastamentos().push_back(afast(1, "01", QDate(2024, 1, 10), QDate(2024, 3, 31), 1));
         },
         {msg::kRemuneradoUltimoDia, msg::kForaDeFolha}},
        {"5c: unpaid leave ending mid-month, with items",
         [](Folha& f) { f.afastamentos().push_back(afast(1, "10", QDate(2024, 1, 10), QDate(2024, 3, 10), 2)); },
         {msg::kNaoRemuneradoRetorno}},
        {"6c + 6e: LM 25 days in the second month of the leave",
         [](Folha& f) {
             f.afastamentos().push_back(afast(1, "04", QDate(2024, 2, 1), QDate(2024, 7, 30)));
             f.itens().push_back(item(7, "LM", "P", "800", "25"));
         },
         {QStringLiteral("Funcionária possui afastamento por Licença Matenidade cadastrado, e o evento ") + kLM
              + QStringLiteral(" na folha está com quantidade de dias 25 onde, nessa competência, deveria ser 30, de "
                               "acordo com as datas cadastradas no afastamento."),
          kSomaLmSb}},
        {"6e: LM 20 plus SB 15 in the start month",
         [](Folha& f) {
             f.itens().front().quantidade = c("15");
             f.afastamentos().push_back(afast(1, "04", QDate(2024, 3, 11), QDate(2024, 8, 30)));
             f.itens().push_back(item(7, "LM", "P", "800", "20"));
         },
         {kSomaLmSb}},
        {"6d: leave starting on day 31, LM below 30",
         [](Folha& f) {
             f.itens().front().quantidade = c("0");
             f.afastamentos().push_back(afast(1, "04", QDate(2024, 3, 31), QDate(2024, 8, 30)));
             f.itens().push_back(item(7, "LM", "P", "10", "1"));
         },
         {QStringLiteral("Funcionária possui afastamento por Licença Maternidade cadastrado, e o evento ") + kLM
          + QStringLiteral(" na folha está com quantidade de dias 1 onde, nessa competência, deveria ser 30,\n de "
                           "acordo com as datas cadastradas no afastamento.")}},
        {"6b: leave within four months, no LM item",
         [](Folha& f) { f.afastamentos().push_back(afast(1, "04", QDate(2024, 2, 1), QDate(2024, 7, 30))); },
         {QStringLiteral("Funcionária possui afastamento por Licença Matenidade cadastrado, onde o período atual está "
                         "dentro dos 4 primeiros meses exigidos, e não possui um evento ")
          + kLM + QStringLiteral(" na folha atual.")}},
        {"6f: LM item five months after the leave began",
         [](Folha& f) {
             f.afastamentos().push_back(afast(1, "04", QDate(2023, 10, 1), QDate(2024, 5, 30)));
             f.itens().push_back(item(7, "LM", "P", "800", "30"));
         },
         {QStringLiteral("Funcionária possui afastamento de Licença Maternidade superior a 4 meses e está com o "
                         "evento ")
          + kLM + QStringLiteral(", quando não é permitido para essa situação.")}},
        {"7: net of -0,01", [](Folha& f) { f.itens().push_back(item(9, "IN", "D", "1000.01")); },
         {msg::kLiquidoNegativo}},
        {"8: an event twice",
         [](Folha& f) { f.itens().push_back(item(1, "SB", "P", "10")); },
         {QStringLiteral("Evento repetido : 1 - ") + QStringLiteral("EVENTO 1").leftJustified(30) + QStringLiteral(" Ocorrências :2")}},
        // A rescission's vacation due is one FI row per complete period (24 in double), beside the
        // notice's twelfth of the same event: no repetition; two rows of the notice's twelfths are one.
        {"8: the vacation due of two periods and the notice's twelfth",
         [](Folha& f) {
             f.itens().push_back(item(20, "FI", "P", "6000", "24"));
             f.itens().push_back(item(20, "FI", "P", "3000", "12"));
             f.itens().push_back(item(20, "FI", "P", "250", "1"));
         },
         {}},
        // The rest of a period taken in part: its twelfths of the days owed, its REF the period's first day.
        {"8: the rest of a period taken in part and the notice's twelfth",
         [](Folha& f) {
             f.itens().push_back(item(20, "FI", "P", "2000", "8"));
             f.itens().back().ref = QStringLiteral("01/03/2020");
             f.itens().push_back(item(20, "FI", "P", "250", "1"));
         },
         {}},
        {"8: the notice's twelfths twice",
         [](Folha& f) {
             f.itens().push_back(item(20, "FI", "P", "3000", "12"));
             f.itens().push_back(item(20, "FI", "P", "250", "1"));
             f.itens().push_back(item(20, "FI", "P", "250", "1"));
         },
         {QStringLiteral("Evento repetido : 20 - ") + QStringLiteral("EVENTO 20").leftJustified(30) + QStringLiteral(" Ocorrências :2")}},
        {"8: an event that may repeat",
         [](Folha& f) {
             f.itens().front().permiteRepeticao = QStringLiteral("S");
             f.itens().push_back(f.itens().front());
         },
         {}},
        {"9: admitted in the month without items",
         [](Folha& f) {
             f.semItens();
             f.v.datAdmiss = QDate(2024, 3, 31);
         },
         {msg::kForaDeFolha}},
        {"9: admitted the next month", [](Folha& f) {
             f.semItens();
             f.v.datAdmiss = QDate(2024, 4, 1);
         },
         {}},
        {"10b: base salary of a bond type that forbids it", [](Folha& f) { f.itens().front().vinculo = 3; },
         {QStringLiteral("Vínculo : 3 - CONTRATADO não permite Salário Base.")}},
        {"10c: null amount",
         [](Folha& f) { f.itens().push_back(item(12, "GR", "P", nullptr)); },
         {QStringLiteral("Evento : 12 - ") + QStringLiteral("EVENTO 12").leftJustified(30) + QStringLiteral(" está com valor nulo")}},
    };
    for (const Caso& k : casos) {
        Folha f;
        k.montar(f);
        EXPECT_EQ(f.julgar(), k.esperado) << k.nome;
    }
}

TEST(RegrasFechamento, SnapshotRowsAndReportOrder)
{
    Folha f;
    f.itens().push_back(item(2, "GR", "P", "10.50"));
    f.itens().push_back(item(3, "GR", "P", "11.50"));
    f.itens().push_back(item(9, "IN", "D", "99.49"));
    f.itens().push_back(item(12, "GR", "X", "5"));
    std::vector<Inconsistencia> saida;
    std::vector<LinhaSnapshot> snap;
    validarVinculo(f.competencia(), f.v, saida, snap);
    ASSERT_EQ(snap.size(), 5u);
    EXPECT_EQ(snap[0].valor, 1000);
    EXPECT_EQ(snap[1].valor, 10);   // halves to the even neighbour
    EXPECT_EQ(snap[2].valor, 12);
    EXPECT_EQ(snap[3].valor, 99);
    EXPECT_FALSE(snap[4].valor);    // neither earning nor deduction
    EXPECT_EQ(inteiroMeioPar(c("-2.5")), -2);
    EXPECT_EQ(inteiroMeioPar(c("-3.5")), -4);

    std::vector<Inconsistencia> lista(3);
    lista[0] = {QStringLiteral("2"), QStringLiteral("ZECA"), 1, 1, 0, 0, {}, {}, {}, QStringLiteral("a")};
    lista[1] = {QStringLiteral("1"), QStringLiteral("ÁLVARO"), 1, 1, 0, 0, {}, {}, {}, QStringLiteral("b")};
    lista[2] = {QStringLiteral("3"), QStringLiteral("ANA"), 0, 5, 0, 0, {}, {}, {}, QStringLiteral("c")};
    ordenarInconsistencias(lista);
    EXPECT_EQ(lista[0].inconsistencia, QStringLiteral("c"));
    EXPECT_EQ(lista[1].inconsistencia, QStringLiteral("b"));
    EXPECT_EQ(lista[2].inconsistencia, QStringLiteral("a"));
}

} // namespace regras_fechamento_test
