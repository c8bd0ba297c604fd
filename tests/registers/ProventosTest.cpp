// The pay-event rules: the order of the checks and their messages, the bases
// a percentage event may take, and the small conversions of the save.

#include "RegistersDb.h"

#include "registers/Proventos.h"

namespace {

using namespace registers;

// A valid PD credit in amount, net pay on, every other flag off.
RegistroEvento evento(std::initializer_list<std::pair<const char*, const char*>> mudancas = {})
{
    RegistroEvento e;
    for (const char* f : {"IR", "INSS", "H_EXTRA", "ACUM_FAMILIA", "ACUM_3FERIAS", "ACUM_13SALARIO", "AC_FERIAS",
                          "AC_ADNOTURNO", "AC_ANUENIO", "FALTAS", "AC_QUIQUENIO", "AC_PMSS", "AC_MARGEM_CONS", "CONSIGNACAO",
                          "AC_TRIENIO", "AC_DUENIO", "PENSAO_ALIMENTICIA", "USAR_FATOR_PERC"})
        e.insert(QString::fromLatin1(f), QStringLiteral("N"));
    e.insert(QStringLiteral("ACUM_LIQUIDO"), QStringLiteral("S"));
    e.insert(QStringLiteral("CPROV"), QStringLiteral("PD"));
    e.insert(QStringLiteral("TIPO"), QStringLiteral("+"));
    e.insert(QStringLiteral("OPERACAO"), QStringLiteral("M"));
    e.insert(QStringLiteral("NOME"), QStringLiteral("GRATIFICACAO"));
    for (const auto& [k, v] : mudancas)
        e.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    return e;
}

TEST(ValidarEvento, ChecksInTheirOrderWithTheirMessages)
{
    struct Case
    {
        const char* what;
        RegistroEvento e;
        bool aceito;
        QStringList mensagens;
    };
    const QString sbFormato = QStringLiteral(
        "Para o Salário Base o Tipo de Evento dever ser Crédito \r       e o Formato da Operação deve ser Moeda");
    const QString pensao = QStringLiteral("Só pode ser marcado \"PENSÃO ALIMENTÍCIA\" para eventos da categoria PD");
    const Case cases[] = {
        {"a plain PD earning", evento(), true, {}},
        {"an HS event without net pay", evento({{"CPROV", "HS"}, {"ACUM_LIQUIDO", "N"}}), true, {}},
        {"consignment in its own margin comes before the category rules",
         evento({{"AC_MARGEM_CONS", "S"}, {"CONSIGNACAO", "S"}, {"CPROV", "HP"}}), false,
         {"Não é permitido que eventos marcados como consignação incidam na Base da Margem Consignada."}},
        {"PM on the own scheme", evento({{"CPROV", "PM"}, {"AC_PMSS", "S"}}), false,
         {"Eventos com categoria PM não podem ter a incidência Previdência Municipal marcada"}},
        {"HP in amount", evento({{"CPROV", "HP"}}), false, {"Eventos com categoria HP devem ter operação percentual."}},
        {"HP debit", evento({{"CPROV", "HP"}, {"OPERACAO", "P"}, {"TIPO", "-"}}), false,
         {"Eventos com categoria HP devem ser do tipo provento."}},
        {"HP without base", evento({{"CPROV", "HP"}, {"OPERACAO", "P"}}), false,
         {"Eventos com categoria HP devem possuir um tipo de base informado."}},
        {"HP complete", evento({{"CPROV", "HP"}, {"OPERACAO", "P"}, {"TIPOBASE", "01"}}), true, {}},
        {"QE on itself", evento({{"CPROV", "QE"}, {"AC_QUIQUENIO", "S"}}), false,
         {"Eventos com categoria QE não podem ter a incidência Quinquênio marcada"}},
        {"TR on itself", evento({{"CPROV", "TR"}, {"AC_TRIENIO", "S"}}), false,
         {"Eventos com categoria TR não podem ter a incidência Triênio marcada"}},
        {"DT as credit", evento({{"CPROV", "DT"}}), false, {"Eventos com categoria DT devem ser do tipo débito."}},
        {"DE on itself", evento({{"CPROV", "DE"}, {"AC_DUENIO", "S"}}), false,
         {"Eventos com categoria DE não podem ter a incidência Duênio marcada"}},
        {"SB debit in amount stops before the general rules",
         evento({{"CPROV", "SB"}, {"TIPO", "-"}, {"PENSAO_ALIMENTICIA", "S"}}), false, {sbFormato}},
        {"SB in percentage", evento({{"CPROV", "SB"}, {"OPERACAO", "P"}}), false, {sbFormato}},
        {"SB without net pay and alimony: two messages",
         evento({{"CPROV", "SB"}, {"ACUM_LIQUIDO", "N"}, {"PENSAO_ALIMENTICIA", "S"}}), false,
         {"O Salário Base deve incidir no valor líquido", pensao}},
        {"SF on income tax", evento({{"CPROV", "SF"}, {"IR", "S"}, {"ACUM_LIQUIDO", "N"}}), false,
         {"O Salário Família só deve incidir sobre o Valor Líquido"}},
        {"SF without net pay", evento({{"CPROV", "SF"}, {"ACUM_LIQUIDO", "N"}}), false,
         {"O Salário Família deve incidir sobre o Valor Líquido"}},
        {"UT on absences", evento({{"CPROV", "UT"}, {"FALTAS", "S"}}), false, {"O 1/3 de férias não deve incidir nas faltas."}},
        {"IN on INSS", evento({{"CPROV", "IN"}, {"INSS", "S"}, {"IR", "S"}}), false,
         {"O INSS só deve incidir sobre o Imposto de Renda e o Valor Líquido"}},
        {"IN without net pay", evento({{"CPROV", "IN"}, {"IR", "S"}, {"ACUM_LIQUIDO", "N"}}), false,
         {"O INSS deve incidir sobre o Valor Líquido"}},
        {"IN without income tax", evento({{"CPROV", "IN"}}), false, {"O INSS deve incidir sobre o IRRF"}},
        {"IN on income tax and net pay", evento({{"CPROV", "IN"}, {"IR", "S"}}), true, {}},
        {"IR on itself", evento({{"CPROV", "IR"}, {"IR", "S"}}), false, {"O IRRF só deve incidir sobre o Valor Líquido"}},
        {"IR without net pay", evento({{"CPROV", "IR"}, {"ACUM_LIQUIDO", "N"}}), false,
         {"O IRRF deve incidir sobre o Valor Líquido"}},
        {"PD percentage without base", evento({{"OPERACAO", "P"}}), false,
         {"Em eventos com característica PD com formato Percentual \rdeve ser preenchido o campo Tipo de Base"}},
        {"PD percentage with base 02 and no pairs", evento({{"OPERACAO", "P"}, {"TIPOBASE", "02"}}), true, {}},
        {"alimony on a GR event", evento({{"CPROV", "GR"}, {"PENSAO_ALIMENTICIA", "S"}}), false, {pensao}},
        {"personalised factor 0", evento({{"USAR_FATOR_PERC", "S"}, {"FATOR_PERC", "0.00"}}), false, {kMsgFatorZero}},
        {"personalised factor 1,5", evento({{"USAR_FATOR_PERC", "S"}, {"FATOR_PERC", "1.50"}}), true, {}},
        {"factor 0 not in use", evento({{"FATOR_PERC", "0"}}), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList perguntas;
        const auto r = ValidarEvento(c.e, [&](const QString& p) {
            perguntas << p;
            return true;
        });
        EXPECT_EQ(r.aceito, c.aceito);
        EXPECT_EQ(r.mensagens, c.mensagens);
        EXPECT_TRUE(perguntas.isEmpty());
    }
}

TEST(ValidarEvento, APdEventOffNetPayAsksAndNoRefuses)
{
    const auto e = evento({{"ACUM_LIQUIDO", "N"}, {"NOME", "AJUDA"}});
    QStringList perguntas;
    auto r = ValidarEvento(e, [&](const QString& p) {
        perguntas << p;
        return false;
    });
    EXPECT_FALSE(r.aceito);
    EXPECT_TRUE(r.mensagens.isEmpty());
    EXPECT_EQ(perguntas, QStringList{"O evento \"AJUDA\" não está incidindo sobre o Valor Líquido. Deseja mantê-lo assim ?"});
    r = ValidarEvento(e, [](const QString&) { return true; });
    EXPECT_TRUE(r.aceito);
}

TEST(ValidaBase, WhatAPercentagePdEventMayTakeAsBase)
{
    const auto percentual = evento({{"OPERACAO", "P"}, {"TIPOBASE", "02"}});
    const QString pdPerc = "Não é permitido calcular proventos percentuais sobre proventos da categoria PD também percentuais";
    const QString desconto = "Não é permitido calcular proventos percentuais sobre descontos";
    const QString categoria = "Não é permitido calcular proventos percentuais sobre proventos dessa categoria";
    struct Case
    {
        const char* what;
        RegistroEvento p1, p2;
        QString mensagem;
    };
    const Case cases[] = {
        {"a PD earning in amount", percentual, evento(), {}},
        {"a PD percentage earning", percentual, evento({{"OPERACAO", "P"}}), pdPerc},
        {"a debit", percentual, evento({{"TIPO", "-"}}), desconto},
        {"an HE earning", percentual, evento({{"CPROV", "HE"}}), categoria},
        {"an AV earning", percentual, evento({{"CPROV", "AV"}}), categoria},
        {"a GR earning", percentual, evento({{"CPROV", "GR"}}), {}},
        {"anything, for an event in amount", evento(), evento({{"TIPO", "-"}}), {}},
        {"anything, for a percentage GR event", evento({{"CPROV", "GR"}, {"OPERACAO", "P"}}), evento({{"CPROV", "HE"}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ValidaBase(c.p1, c.p2), c.mensagem);
    }
}

TEST(ProventosConversoes, OrderBaseTypeAndCategoryTexts)
{
    EXPECT_EQ(ordemGravada("7"), "007");
    EXPECT_EQ(ordemGravada("12"), "012");
    EXPECT_EQ(ordemGravada("123"), "123");
    EXPECT_EQ(ordemGravada(""), "000");

    for (const char* c : {"PD", "AI", "AS", "HP"}) {
        EXPECT_TRUE(tipoBaseHabilitado(c, "P")) << c;
        EXPECT_FALSE(tipoBaseHabilitado(c, "M")) << c;
    }
    EXPECT_FALSE(tipoBaseHabilitado("GR", "P"));

    EXPECT_EQ(itensTipoBase("01").at(3), "04 - Remuneração do mês anterior");
    EXPECT_EQ(itensTipoBase("02").at(3), "04 - Outra.");
    EXPECT_EQ(itensTipoBase({}).size(), 11);

    // A stored category shows the text the picker offered for it, the one the operator chose.
    EXPECT_EQ(textoCategoria("SB"), "SB - Salário Base");
    EXPECT_EQ(textoCategoria("TP"), "TP - Terço Proporcional");
    // Categories the picker does not offer keep the register's caption.
    EXPECT_EQ(textoCategoria("AD"), "AD - Adicional Noturno 20%");
    // A code outside the table shows itself, so that the next save stores it back.
    EXPECT_EQ(textoCategoria("ZZ"), "ZZ");
    EXPECT_EQ(categoriasEvento().size(), 48u);
}

TEST(ProventosRegras, CourtRowsOfPaAndRn)
{
    EXPECT_EQ(validarSagresPA(true, "", "0", false), "Escolha um tipo de Gratificação ou Outra remuneração");
    EXPECT_EQ(validarSagresPA(false, "", "", false), QString());
    EXPECT_EQ(validarSagresPA(true, "3", "", true),
              "Não é permitido escolher um tipo de Gratificação ou Outra Remuneração quando o evento está marcado com "
              "Remuneração Base.");
    EXPECT_EQ(validarSagresPA(true, "3", "4", false),
              "Não é permitido escolher o Tipo de Gratificação e Outras Remunerações para o mesmo evento.");
    EXPECT_EQ(validarSagresPA(true, "3", "0", false), QString());

    EXPECT_EQ(validarSiaiRN(true, "X", "", false), "Preencha o tipo de evento do SIAI/RN.");
    EXPECT_EQ(validarSiaiRN(true, "BONUS", "DESCONTO", true),
              "O Evento BONUS é um provento porém no SIAI está como Desconto Favor consertar");
    EXPECT_EQ(validarSiaiRN(false, "TAXA", "VANTAGEM", true),
              "O Evento TAXA é um Desconto porém no SIAI está como Provento Favor consertar");
    EXPECT_EQ(validarSiaiRN(false, "TAXA", "DESCONTO", true), QString());
}

class EventoNaFolhaTest : public regrules::DbTest
{
protected:
    // A pay row of the event, with the row's references to the structure left out of the fixture.
    void lancamento(int evento, const char* competencia)
    {
        db::Query fks(tx, "select RDB$CONSTRAINT_NAME from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = 'FOLHA' "
                          "and RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'");
        fks.execute();
        QStringList nomes;
        while (fks.next())
            nomes << fks.value(0).toString().trimmed();
        fks.close();
        tx.commit();
        for (const QString& n : nomes) {
            db::Transaction ddl(att);
            ddl.executeImmediate(QStringLiteral("ALTER TABLE FOLHA DROP CONSTRAINT ") + n);
            ddl.commit();
        }
        tx.start(att);
        exec(QStringLiteral("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                            "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, "
                            "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) values "
                            "(1, '2020-01-31', '%1', '%2', 'ROOT', 1, '0000011', %3, 'PD', '+', 'M', 'N', 0, 0, 'C', 'N', "
                            "'N', 1, 1, 1, 1, 1, 1, 1)")
                 .arg(QString::fromLatin1(competencia).left(4), QString::fromLatin1(competencia).mid(4, 2))
                 .arg(evento));
    }
};

TEST_F(EventoNaFolhaTest, AnEventWithPayRowsInAnyCompetenceIsInUse)
{
    EXPECT_FALSE(eventoTemLancamentos(tx, 5));
    lancamento(5, "201901");
    EXPECT_TRUE(eventoTemLancamentos(tx, 5));
    EXPECT_FALSE(eventoTemLancamentos(tx, 6));
    EXPECT_FALSE(eventoTemLancamentos(tx, db::Value()));
}

} // namespace
