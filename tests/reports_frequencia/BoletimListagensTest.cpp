// The attendance bulletin (competence, dismissals, sectors, leaves, levels,
// numbers, the filter summary) and the listings (counts, totals, competence
// or none, events and their incidences, birthdays and ages).

#include "FrequenciaFixture.h"

#include "platform/report/Format.h"
#include "reports/employees/reports/TFrmFiltroRptBoletimFrequencia1.h"
#include "reports/employees/reports/TFrmFiltroRptListagens.h"

#include <QHash>

namespace boletim_listagens_test {

using reports_employees::OpcoesBoletimFreq;
using reports_employees::OpcoesListagens;

class BoletimListagens : public frequencia_fixture::BaseFrequencia
{
protected:
    static OpcoesBoletimFreq boletim()
    {
        OpcoesBoletimFreq o;
        o.base = todos();
        o.base.ano = "2024";
        o.base.mes = "01";
        o.base.tipoFolha = "N";
        return o;
    }
    static OpcoesListagens listagem(int posicao)
    {
        OpcoesListagens o;
        o.base = todos();
        o.base.ano = "2023";
        o.base.mes = "12";
        o.base.tipoFolha = "N";
        o.listagem = posicao;
        return o;
    }
};

TEST_F(BoletimListagens, BulletinPreviousCompetenceDismissalsSectorsAndObservations)
{
    auto o = boletim();
    // January unticked: December 2023's payroll; the bond dismissed on 31.12.2023 leaves with the option.
    EXPECT_EQ(reports_employees::competenciaBoletim(o), "202312");
    EXPECT_EQ(linhas(reports_employees::consultaBoletimFreq(o), {"MATRICULA"}),
              (QStringList{"0000124", "0000125", "0000123"}));
    o.semDesligados = true;
    EXPECT_EQ(linhas(reports_employees::consultaBoletimFreq(o), {"MATRICULA", "VINCULO", "HORAS_TRAB"}),
              (QStringList{"0000124|1-EFETIVO|200", "0000123|1-EFETIVO|210"}));
    // By organ and sector: the bond paid under two sectors is listed under each.
    o.agrupamento = 2;
    EXPECT_EQ(linhas(reports_employees::consultaBoletimFreq(o), {"CD_ORGAO", "NSETOR", "MATRICULA"}),
              (QStringList{"1|PESSOAL|0000123", "1|FINANCEIRO|0000123", "2|PESSOAL|0000124"}));
    o.folhaAtual = true;
    EXPECT_EQ(linhas(reports_employees::consultaBoletimFreq(o), {"MATRICULA"}), QStringList{"0000123"});

    // Leaves of the chosen competence, read once: the first covering one per bond.
    const QHash<QString, QString> afast = reports_employees::afastamentosBoletim(dm.VADIravid, "202401");
    EXPECT_EQ(afast.value("0000123"), "LICENCA MEDICA");
    EXPECT_FALSE(afast.contains("0000125")); // ended in December
    EXPECT_EQ(reports_employees::observacaoBoletim(QDate(2024, 1, 15), "LICENCA PREMIO"),
              "Desligado com data de 15.01.2024");

    auto p = boletim();
    p.agrupamento = 2;
    p.niveis = true;
    p.numerado = true;
    p.exibirFiltros = true;
    p.operador = "MARIA";
    p.filtros = {{"Vínculos", "1-EFETIVO"}, {"Vínculos", "2-CONTRATADO"}, {"Vínculos", "3-COMISSIONADO"},
                 {"Vínculos", "4-TEMPORARIO"}, {"Vínculos", "5-ESTAGIARIO"}, {"Órgãos", "1 - SECRETARIA DE ADMINISTRACAO"}};
    const auto doc = reports_employees::documentoBoletimFreq(ctx(), p);
    ASSERT_TRUE(doc.has_value());
    const QStringList paginas = pdfPages(*doc, "boletim.pdf");
    // Organ 1 / PESSOAL, organ 1 / FINANCEIRO, organ 2 / PESSOAL, then the filter summary.
    ASSERT_EQ(paginas.size(), 4);
    EXPECT_EQ(reports_fixture::missingInOrder(
                  paginas[0], {"Usuário: MARIA", "BOLETIM DE FREQUÊNCIA", "COMPETÊNCIA:", "Janeiro de 2024",
                               "Órgão:", "91", "SECRETARIA DE ADMINISTRACAO", "Setor:", "801", "PESSOAL", "Matríc.",
                               "Nome", "Cargo", "Nível", "Vínculo", "CH", "Dias", "Faltas", "Observações", "0000123",
                               "ZULMIRA LIMA", "AUXILIAR", "NIVEL A - 2.100,50", "1-EFETIVO", "210", "LICENCA MEDICA"}),
              QString());
    EXPECT_EQ(reports_fixture::missingInOrder(paginas[1], {"802", "FINANCEIRO", "0000125", "Desligado com data de 31.12.2023", "0000123", "LICENCA MEDICA"}), QString())
        << paginas[1].toStdString();
    // A dismissed bond: its own level, and the dismissal over its leave.
    EXPECT_EQ(reports_fixture::missingInOrder(paginas[2], {"92", "SECRETARIA DE SAUDE", "0000124", "BRUNO COSTA",
                                                          "NIVEL A - 2.100,50", "Desligado com data de 15.01.2024"}),
              QString());
    EXPECT_FALSE(paginas[2].contains("LICENCA PREMIO"));
    // Four descriptions to a line under each heading.
    EXPECT_EQ(reports_fixture::missingInOrder(paginas[3], {"Dados do Filtro", "Vínculos", "1-EFETIVO", "2-CONTRATADO",
                                                          "3-COMISSIONADO", "4-TEMPORARIO", "5-ESTAGIARIO", "Órgãos",
                                                          "1 - SECRETARIA DE ADMINISTRACAO"}),
              QString());
    EXPECT_TRUE(reports_fixture::lineWith(paginas[3], "1-EFETIVO").contains("4-TEMPORARIO"));
    EXPECT_FALSE(reports_fixture::lineWith(paginas[3], "1-EFETIVO").contains("5-ESTAGIARIO"));

    auto vazio = boletim();
    vazio.base.tipoFolha = "F";
    EXPECT_FALSE(reports_employees::documentoBoletimFreq(ctx(), vazio).has_value());
}

TEST_F(BoletimListagens, CountListingsWithAndWithoutCompetence)
{
    // Posts paid in the competence, with CBO and base salary; a post without pay rows is not listed.
    EXPECT_EQ(linhas(reports_employees::consultaListagem(listagem(1)), {"SAIDACOD", "SAIDANOME", "CBO", "FUNC"}),
              QStringList{"1|AUXILIAR|411010|3"});
    auto setores = listagem(3);
    QStringList s = linhas(reports_employees::consultaListagem(setores), {"SAIDANOME", "FUNC"});
    s.sort();
    EXPECT_EQ(s, (QStringList{"FINANCEIRO|2", "PESSOAL|2"}));
    // Without month and year: the active bonds of the register under each item.
    setores.base.ano.clear();
    setores.base.mes.clear();
    s = linhas(reports_employees::consultaListagem(setores), {"SAIDANOME", "FUNC"});
    s.sort();
    EXPECT_EQ(s, (QStringList{"FINANCEIRO|1", "PESSOAL|2"}));
    // An empty payroll type matches no pay row.
    auto semTipo = listagem(3);
    semTipo.base.tipoFolha.clear();
    EXPECT_TRUE(linhas(reports_employees::consultaListagem(semTipo), {"SAIDANOME"}).isEmpty());
    // Levels and bond types reach the bonds: the bank applies there.
    EXPECT_EQ(linhas(reports_employees::consultaListagem(listagem(6)), {"SAIDANOME", "FUNC", "SALARIO"}),
              QStringList{"NIVEL A|2|2100.50"});
    auto tipos = listagem(7);
    s = linhas(reports_employees::consultaListagem(tipos), {"SAIDANOME", "FUNC"});
    s.sort();
    EXPECT_EQ(s, (QStringList{"CONTRATADO|1", "EFETIVO|2"}));
    tipos.banco = "104";
    EXPECT_TRUE(linhas(reports_employees::consultaListagem(tipos), {"SAIDANOME"}).isEmpty());
    OpcoesListagens nenhuma = listagem(-1);
    EXPECT_THROW(reports_employees::consultaListagem(nenhuma), data::FiltroBaseErro);

    // The total counts the bond paid under two sectors twice.
    auto impressa = listagem(3);
    impressa.impLinhas = true;
    impressa.exibirFiltros = true;
    impressa.filtros = {{"Vínculos", "1-EFETIVO"}, {"Vínculos", "2-CONTRATADO"}};
    auto doc = reports_employees::documentoListagem(ctx(), impressa);
    ASSERT_TRUE(doc.has_value());
    QStringList p = pdfPages(*doc, "listagem_setores.pdf");
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(reports_fixture::missingInOrder(p[0], {"ZEVOROZOZE - FOLHA DE PAGAMENTO", "LISTAGEM DE SETORES", "CÓDIGO",
                                                    "DESCRIÇÃO", "QTDE. FUNC", "Total de Vínculos :", "4"}),
              QString());
    EXPECT_EQ(reports_fixture::missingInOrder(p[1], {"Dados do Filtro", "Vínculos", "1-EFETIVO"}), QString());
    doc = reports_employees::documentoListagem(ctx(), listagem(1));
    ASSERT_TRUE(doc.has_value());
    const QString cargos = pdfPages(*doc, "listagem_cargos.pdf").join("\f");
    EXPECT_TRUE(reports_fixture::lineWith(cargos, "AUXILIAR").contains("411010"));
    EXPECT_TRUE(reports_fixture::lineWith(cargos, "AUXILIAR").contains("1.500,00"));
    EXPECT_FALSE(cargos.contains("MOTORISTA"));
}

TEST_F(BoletimListagens, EventsIncidencesBirthdaysAndAges)
{
    exec("update PROVENTOS set ATIVO = 'S', VALOR = 1234.5, VALOR_FIXO = 'N', ACUM_3FERIAS = 'S', H_EXTRA = 'S', "
         "AC_ANUENIO = 'S', AC_PMSS = 'S', IR = 'S', ACUM_13SALARIO = 'S', AC_ADNOTURNO = 'S', FALTAS = 'S' "
         "where CODIGO = 1");
    deptest::evento(dm.VADIravid, 2, "-", "P", "S");
    deptest::evento(dm.VADIravid, 3, "+", "M");
    exec("update PROVENTOS set ATIVO = 'N', VALOR = 10, VALOR_FIXO = 'S', ACUM_LIQUIDO = 'N' where CODIGO = 2");
    auto ev = listagem(reports_employees::kListagemEventos);
    EXPECT_EQ(linhas(reports_employees::consultaListagem(ev), {"CODIGO"}), QStringList{"1"});
    ev.eventosInativos = true;
    EXPECT_EQ(linhas(reports_employees::consultaListagem(ev), {"CODIGO"}), QStringList{"2"});

    // Nine flags: seven names on the first line, two on the second.
    const QHash<QString, QString> nove = {{"ACUM_3FERIAS", "S"}, {"ACUM_LIQUIDO", "S"}, {"H_EXTRA", "S"},
                                          {"AC_ANUENIO", "S"},   {"AC_PMSS", "S"},      {"IR", "S"},
                                          {"ACUM_13SALARIO", "S"}, {"AC_ADNOTURNO", "S"}, {"FALTAS", "S"}};
    EXPECT_EQ(reports_employees::linhasIncidencias([&](const QString& c) { return nove.value(c); }),
              (QStringList{"1/3 DE FÉRIAS - VALOR LÍQUIDO - HORA EXTRA - ANUÊNIO - PREVIDÊNCIA MUNICIPAL - IRRF - 13º SALÁRIO",
                           "ADICIONAL NOTURNO - FALTAS"}));
    EXPECT_TRUE(reports_employees::linhasIncidencias([](const QString&) { return QString("N"); }).isEmpty());

    ev.eventosInativos = false;
    ev.infoEvento = true;
    auto doc = reports_employees::documentoListagem(ctx(), ev);
    ASSERT_TRUE(doc.has_value());
    const QString bloco = pdfPages(*doc, "listagem_eventos.pdf").join("\f");
    EXPECT_EQ(reports_fixture::missingInOrder(bloco, {"LISTAGEM DE EVENTOS", "CÓDIGO", "TIPO DE EVENTO", "EVENTO 1",
                                                      "CRÉDITO", "MOEDA", "NÃO", "CLASSIFICAÇÃO:", "ORÇAMENTÁRIO",
                                                      "INFORMADO AO TCM:", "INCIDÊNCIAS DO EVENTO", "1/3 DE FÉRIAS",
                                                      "13º SALÁRIO", "ADICIONAL NOTURNO - FALTAS"}),
              QString());
    // The fixed value shows only for VALOR_FIXO 'S'.
    EXPECT_FALSE(bloco.contains("1.234,50"));
    ev.eventosInativos = true;
    ev.infoEvento = false;
    doc = reports_employees::documentoListagem(ctx(), ev);
    ASSERT_TRUE(doc.has_value());
    const QString curta = pdfPages(*doc, "listagem_eventos_curta.pdf").join("\f");
    EXPECT_EQ(reports_fixture::missingInOrder(reports_fixture::lineWith(curta, "EVENTO 2"),
                                              {"EVENTO 2", "DÉBITO", "PERCENTUAL", "SIM", "10,00"}),
              QString());

    // Ages in whole years, 29 February included.
    struct Idade
    {
        QDate nasc, hoje;
        const char* texto;
    };
    for (const Idade& i : {Idade{QDate(2000, 2, 29), QDate(2024, 2, 28), "23 Anos"},
                           Idade{QDate(2000, 2, 29), QDate(2024, 2, 29), "24 Anos"},
                           Idade{QDate(2023, 5, 10), QDate(2024, 5, 10), "1 Ano"},
                           Idade{QDate(2024, 1, 1), QDate(2024, 6, 1), "0 Anos"},
                           Idade{QDate(1990, 3, 1), QDate(2024, 2, 29), "33 Anos"}})
        EXPECT_EQ(reports_employees::idadeTexto(i.nasc, i.hoje), i.texto) << i.nasc.toString().toStdString();

    // Birthdays of December among the persons paid then, each person once.
    auto aniv = listagem(reports_employees::kListagemAniversariantes);
    EXPECT_EQ(linhas(reports_employees::consultaListagem(aniv), {"NOME"}), (QStringList{"BRUNO COSTA", "ZULMIRA LIMA"}));
    aniv.base.mes.clear();
    EXPECT_EQ(linhas(reports_employees::consultaListagem(aniv), {"NOME"}),
              (QStringList{"BRUNO COSTA", "CARLA DIAS", "ZULMIRA LIMA"}));
    aniv.base.mes = "12";
    aniv.mostrarIdade = true;
    aniv.hoje = QDate(2024, 12, 5);
    doc = reports_employees::documentoListagem(ctx(), aniv);
    ASSERT_TRUE(doc.has_value());
    const QString t = pdfPages(*doc, "listagem_aniversariantes.pdf").join("\f");
    EXPECT_EQ(reports_fixture::missingInOrder(t, {"LISTAGEM DE ANIVERSARIANTES", "NOME", "CPF", "DATA DE NASCIMENTO",
                                                  "IDADE", "BRUNO COSTA", "11144477735", "05/12/1990", "34 Anos",
                                                  "ZULMIRA LIMA", "24/12/1985", "38 Anos"}),
              QString());
}

} // namespace boletim_listagens_test
