// The SIM critiques over a small entity: the error file byte for byte, the rules that matter
// most, the driver's results and failures.

#include "CriticaFixture.h"

#include "integration/TDmIntegra.h"

#include <QDir>

using criticasimteste::CriticaFixture;

namespace criticasimarquivo {

const QString kTracos(80, QLatin1Char('-'));

QByteArray bytes(const QStringList& linhas)
{
    QByteArray r;
    for (const QString& l : linhas)
        r += l.toLatin1() + "\r\n";
    return r;
}

bool contem(const QStringList& linhas, const QString& l)
{
    return linhas.contains(l);
}

} // namespace criticasimarquivo

using namespace criticasimarquivo;

TEST_F(CriticaFixture, PublicAgentBlockByteForByte)
{
    sql("DELETE FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000002'");
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED = '', DATA_POSSE = '1905-01-01', REG_PREV = 'X' "
        "WHERE MATRICULA = '0000003'");
    sql("UPDATE FUNCIONARIO SET GRAU_INSTRUCAO = '7' WHERE MATRICULA = 3");
    bool resultado = false, aviso = true;
    uma([](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP202405.CPF")); }, &resultado, &aviso);
    const QByteArray esperado = bytes({
        kTracos,
        QStringLiteral("Arquivo AP202405.CPF Versão do Orçamento: 202401"),
        kTracos,
        QStringLiteral("\r"),
        QStringLiteral("000000-2 SERVIDOR 000002"),
        QStringLiteral("\r"),
        QStringLiteral("    Erro: Funcionário não informado no cadastro do TCM"),
        QStringLiteral("\r"),
        QStringLiteral("000000-3 SERVIDOR 000003"),
        QStringLiteral("   Erro: Valor do Campo Número do Expediente de Nomeação em Branco(  )"),
        QStringLiteral("   Erro: Valor do Campo Data da Posse inválido ( 19050101 )"),
        QStringLiteral("   Erro: Valor do Campo Regime Previdenciário inválido ( X )"),
        QStringLiteral("   Erro: Valor do Campo Grau de Instrução inválido (  ) "),
        QStringLiteral("\r"),
        kTracos,
        QStringLiteral("Erros: 0000005   Avisos: 0000000   Total de funcionários: 0000002"),
        kTracos,
        QStringLiteral("\r"),
    });
    EXPECT_EQ(arquivoErros(), esperado);
    EXPECT_TRUE(resultado);
    EXPECT_FALSE(aviso);
}

TEST_F(CriticaFixture, RegimeFindingThatWritesTheHeaderIsFollowedByASpacer)
{
    sql("UPDATE FUNCIONARIO_TCMCE SET REG_FUNC = 'X', REG_PREV = 'X' WHERE MATRICULA = '0000001'");
    const QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP")); });
    // Rule 22 writes the header and marks nothing; rule 23 finds it written.
    const int i = int(l.indexOf(QStringLiteral("000000-1 SERVIDOR 000001")));
    ASSERT_GE(i, 0);
    EXPECT_EQ(l.at(i + 1), QStringLiteral("   Erro: Valor do Campo Relação Funcional inválido ( X )"));
    EXPECT_EQ(l.at(i + 2), QStringLiteral("   Erro: Valor do Campo Regime Previdenciário inválido ( X )"));
    EXPECT_TRUE(contem(l, QStringLiteral("Erros: 0000002   Avisos: 0000000   Total de funcionários: 0000001")));

    sql("UPDATE FUNCIONARIO_TCMCE SET REG_FUNC = 'E' WHERE MATRICULA = '0000001'");
    const QStringList s = uma([](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP")); });
    const int j = int(s.indexOf(QStringLiteral("000000-1 SERVIDOR 000001")));
    ASSERT_GE(j, 0);
    EXPECT_EQ(s.at(j + 1), QStringLiteral("\r"));
    EXPECT_EQ(s.at(j + 2), QStringLiteral("   Erro: Valor do Campo Regime Previdenciário inválido ( X )"));
}

TEST_F(CriticaFixture, ValidBondsGiveNoFinding)
{
    bool resultado = true;
    const QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP")); }, &resultado);
    EXPECT_FALSE(resultado);
    EXPECT_EQ(l.size(), 8) << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(contem(l, QStringLiteral("Erros: 0000000   Avisos: 0000000   Total de funcionários: 0000000")));
}

TEST_F(CriticaFixture, WarningsOnlyWithTheirBox)
{
    sql("UPDATE FUNCIONARIO SET PAI = NULL, MAE = '', TELEFONE1 = '123456789012', T_ELEITOR = '123', "
        "GRAU_INSTRUCAO = '0A' WHERE MATRICULA = 1");
    const QStringList avisos{
        QStringLiteral("   Erro: Valor do Campo Título do Eleitor inválido( 123 )"),
        QStringLiteral("   Erro: Valor do Campo Grau de Instrução inválido ( A )"),
        QStringLiteral("   Aviso: Valor do Campo Nome da Mãe em Branco (  )"),
        QStringLiteral("   Aviso: Valor do Campo Nome da Pai em Branco (  )"),
        QStringLiteral("   Aviso: Valor do Campo Telefone com número de caracteres maior do que o permitido ( 12345678901212 )"),
    };
    for (bool avisar : {false, true}) {
        p.avisar = avisar;
        bool resultado = false, aviso = false;
        const QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP")); }, &resultado, &aviso);
        for (const QString& a : avisos)
            EXPECT_EQ(contem(l, a), avisar) << a.toStdString();
        EXPECT_EQ(aviso, avisar);
        // Rule 28 is no warning: the grade's first two characters are no grade.
        EXPECT_TRUE(contem(l, QStringLiteral("   Erro: Valor do Campo Grau de Instrução inválido ( A ) ")));
        // Warnings counted: grade (29), father (31), telephone (34); the mother (30) counts nothing.
        EXPECT_TRUE(contem(l, avisar ? QStringLiteral("Erros: 0000002   Avisos: 0000003   Total de funcionários: 0000001")
                                     : QStringLiteral("Erros: 0000001   Avisos: 0000000   Total de funcionários: 0000001")))
            << l.join(QLatin1Char('\n')).toStdString();
    }
    sql("UPDATE FUNCIONARIO SET TELEFONE1 = NULL, PAI = 'PAI', MAE = 'MAE', T_ELEITOR = '999999999999999', "
        "GRAU_INSTRUCAO = '07' "
        "WHERE MATRICULA = 1");
    bool aviso = false;
    const QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP")); }, nullptr, &aviso);
    EXPECT_TRUE(contem(l, QStringLiteral("   Aviso: Valor do Campo Telefone em Branco (  )")));
    EXPECT_TRUE(aviso);
}

TEST_F(CriticaFixture, BasicDataAndPisRules)
{
    const struct
    {
        const char* caso;
        const char* update;
        QString codmun, versao;
        QStringList linhas;
    } casos[] = {
        {"municipality empty", nullptr, QString(), QStringLiteral("202401"),
         {QStringLiteral("   Erro: Campo Cod.Município em Branco")}},
        {"municipality of two", nullptr, QStringLiteral("12"), QStringLiteral("202401"),
         {QStringLiteral("   Erro: Valor do Campo Cod.Municipio inválido( 12 )")}},
        {"version of five", nullptr, QStringLiteral("123"), QStringLiteral("20240"),
         {QStringLiteral("   Erro: Valor do Campo Versão do Orçamento inválido( 20240 )")}},
        {"PIS missing for programme 1", "UPDATE FUNCIONARIO SET PIS_PASEP = NULL WHERE MATRICULA = 1", QStringLiteral("123"),
         QStringLiteral("202401"),
         {QStringLiteral("   Erro: Valor do Campo Número Pis/Pasep deve ser preenchido quando o Tipo de programa for "
                         "\"1 - Pis\" ou \"2 - Pasep\"")}},
        {"PIS check digit", "UPDATE FUNCIONARIO SET PIS_PASEP = '12056412546' WHERE MATRICULA = 1", QStringLiteral("123"),
         QStringLiteral("202401"), {QStringLiteral("   Erro: Valor do Campo Número do Pis/Pasep inválido")}},
        {"PIS given for programme 3",
         "UPDATE FUNCIONARIO SET PIS_PASEP = '12056412546', TIPO_PIS_PASEP = '3' WHERE MATRICULA = 1",
         QStringLiteral("123"), QStringLiteral("202401"),
         {QStringLiteral("   Erro: Valor do Campo Número do Pis/Pasep inválido"),
          QStringLiteral("   Erro: Valor do Campo Número do Pis/Pasep deve ser nulo para o Tipo de programa \"3 - N/A\" ")}},
        {"CPF", "UPDATE FUNCIONARIO SET PIS_PASEP = '12056412545', TIPO_PIS_PASEP = '1', CPF = '52998224724' "
                "WHERE MATRICULA = 1",
         QStringLiteral("123"), QStringLiteral("202401"),
         {QStringLiteral("   Erro: Valor do Campo CPF inválido( 52998224724 )")}},
        {"occupation not in the court's table", "UPDATE CARGOS SET CBO = '999999'", QStringLiteral("123"),
         QStringLiteral("202401"), {QStringLiteral("         NÃO existente na tabela resumida do TCM")}},
    };
    for (const auto& c : casos) {
        if (c.update)
            sql(c.update);
        p.codmun = c.codmun;
        p.versao = c.versao;
        const QStringList l = uma([](sim::CriticaSIM& cr) { return cr.Critica_AGPM(QStringLiteral("AP")); });
        for (const QString& esperada : c.linhas)
            EXPECT_TRUE(contem(l, esperada)) << c.caso << "\n" << l.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(CriticaFixture, EmptyListValuesFailTheirRules)
{
    sql("UPDATE FUNCIONARIO_TCMCE SET F_INGRESSO = '', TR_SERV_PUBLICO = '', TIPO_EXPED = '', TIPO_AMPARO = '', "
        "SIT_FUNC = '', REG_FUNC = '', REG_PREV = '' WHERE MATRICULA = '0000001'");
    const QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP")); });
    for (const char* esperada : {
             "   Erro: Valor do Campo Forma de Ingresso inválido(  )",
             "   Erro: Valor do Campo Tipo de Relação com o serviço Público inválido(  )",
             "   Erro: Valor do Campo Tipo de Expediente de Nomeação inválido (  )",
             "   Erro: Valor do Campo Tipo do Amparo Legal inválido (  )",
             "   Erro: Valor do Campo Situação Funcional inválido (  )",
             "   Erro: Valor do Campo Relação Funcional inválido (  )",
             "   Erro: Valor do Campo Regime Previdenciário inválido (  )",
         })
        EXPECT_TRUE(contem(l, QString::fromUtf8(esperada))) << esperada;
}

TEST_F(CriticaFixture, PisThatIsNoNumberIsShownAndTheRulesGoOn)
{
    sql("UPDATE FUNCIONARIO SET PIS_PASEP = '1205641254X', TIPO_PIS_PASEP = '3' WHERE MATRICULA = 1");
    const QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP")); });
    EXPECT_EQ(mensagens.vistas, QStringList{QStringLiteral("1205641254X SERVIDOR 000001")});
    EXPECT_FALSE(contem(l, QStringLiteral("   Erro: Valor do Campo Número do Pis/Pasep inválido")));
    EXPECT_TRUE(contem(l, QStringLiteral(
                              "   Erro: Valor do Campo Número do Pis/Pasep deve ser nulo para o Tipo de programa \"3 - N/A\" ")));
}

TEST_F(CriticaFixture, DuplicateCourtKey)
{
    // Bonds 1 and 3 under one CPF and act, in the same organ and unit.
    sql("UPDATE FUNCIONARIO SET CPF = '52998224725' WHERE MATRICULA = 3");
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED = 'n1' WHERE MATRICULA = '0000003'");
    const QString linha =
        QStringLiteral("   Erro: Funcionário com Chave Duplicada Duplicado (ORGAO+UNIDADE+CPF+NUM_EXPED)");
    QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP")); });
    EXPECT_EQ(l.count(linha), 2);
    // An inactive bond unpaid in the month is no longer a holder of the key, but is still examined
    // (admitted in the month) and still sees the other's.
    sql("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N', DAT_ADMISS = '2024-05-10' WHERE MATRICULA = '0000003'");
    sql("DELETE FROM FOLHA WHERE MATRICULA = '0000003'");
    l = uma([](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP")); });
    EXPECT_EQ(l.count(linha), 1);
    const int i = int(l.indexOf(linha));
    ASSERT_GE(i, 1);
    EXPECT_EQ(l.at(i - 1), QStringLiteral("000000-3 SERVIDOR 000003"));
}

class CriticaMuitosVinculos : public CriticaFixture
{
protected:
    int vinculosDoFixture() const override { return 300; }
};

TEST_F(CriticaMuitosVinculos, DuplicateCourtKeyHeldByManyBonds)
{
    // Every bond in one organ and unit under one CPF; bonds 1 to 297 share an act, 298 and 299
    // another, bond 300 has its own.
    for (int v = 4; v <= 300; ++v)
        inserirDadosTcm(v);
    sql("UPDATE FUNCIONARIO SET CPF = '52998224725'");
    sql("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = (SELECT MIN(CODIGO) FROM ORGAO), CD_UNID_ORC = (SELECT MIN(CODIGO) "
        "FROM UNID_ORC)");
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED = 'N1'");
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED = 'n2' WHERE MATRICULA IN ('0000298', '0000299')");
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED = 'N3' WHERE MATRICULA = '0000300'");
    const QString linha =
        QStringLiteral("   Erro: Funcionário com Chave Duplicada Duplicado (ORGAO+UNIDADE+CPF+NUM_EXPED)");
    const QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP")); });
    // Each bond's header and whether its findings hold the line.
    QHash<QString, bool> duplicada;
    QString cabecalho;
    for (const QString& s : l) {
        if (s.startsWith(QLatin1String("000")))
            duplicada.insert(cabecalho = s.left(8), false);
        else if (s == linha)
            duplicada[cabecalho] = true;
    }
    ASSERT_EQ(duplicada.size(), 300) << l.mid(0, 40).join(QLatin1Char('\n')).toStdString();
    for (auto it = duplicada.cbegin(); it != duplicada.cend(); ++it)
        EXPECT_EQ(*it, it.key() != u"000030-0") << it.key().toStdString();
}

class CriticaJaneiro : public CriticaFixture
{
protected:
    QString mesDoFixture() const override { return QStringLiteral("01"); }
};

TEST_F(CriticaJaneiro, OfficeHoldersCountedInJanuary)
{
    const QString prefeito = QStringLiteral("   Erro: Não existe nenhum servidor com o tipo de cargo do tcm 00-Prefeito");
    const QString vice = QStringLiteral("   Erro: Não existe nenhum servidor com o tipo de cargo do tcm 01-Vice-Prefeito");
    const QString presidente =
        QStringLiteral("   Erro: Não existe nenhum servidor com o tipo de cargo do tcm 02-Presidente da Câmara");
    const QString doisPresidentes =
        QStringLiteral("   Erro: Existem mais de um servidores com o tipo de cargo do tcm 02-Presidente da Câmara");
    const QString vereador = QStringLiteral("   Erro: Não existe nenhum servidor com o tipo de cargo do tcm 58-Vereador");
    const struct
    {
        const char* tipo;
        const char* autarquia;
        QStringList presentes;
    } casos[] = {
        {"1", "N", {prefeito, vice}},
        {"1", "S", {}},
        {"2", "N", {presidente, vereador}},
    };
    for (const auto& c : casos) {
        sql(QStringLiteral("UPDATE PARAMS_SYSTEM SET TIPO_ENT_TCM = '%1', AUTARQUIA = '%2'")
                .arg(QString::fromLatin1(c.tipo), QString::fromLatin1(c.autarquia)));
        bool resultado = true;
        const QStringList l = uma([](sim::CriticaSIM& cr) { return cr.Critica_AGPM(QStringLiteral("AP")); }, &resultado);
        for (const QString& linha : {prefeito, vice, presidente, vereador})
            EXPECT_EQ(contem(l, linha), c.presentes.contains(linha)) << c.tipo << c.autarquia << linha.toStdString();
        for (const QString& linha : c.presentes)
            EXPECT_EQ(l.at(l.indexOf(linha) + 1), QStringLiteral("\r"));
        // They raise nothing and count nothing.
        EXPECT_FALSE(resultado);
        EXPECT_TRUE(contem(l, QStringLiteral("Erros: 0000000   Avisos: 0000000   Total de funcionários: 0000000")));
    }
    // Two chamber presidents; a bond without court data adds to no count.
    sql("UPDATE FUNCIONARIO_TCMCE SET TIPO_DE_CARGO = '02' WHERE MATRICULA IN ('0000001', '0000002')");
    sql("UPDATE FUNCIONARIO_TCMCE SET TIPO_DE_CARGO = '58' WHERE MATRICULA = '0000003'");
    QStringList l = uma([](sim::CriticaSIM& cr) { return cr.Critica_AGPM(QStringLiteral("AP")); });
    EXPECT_TRUE(contem(l, doisPresidentes));
    EXPECT_FALSE(contem(l, vereador));
    sql("DELETE FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000002'");
    l = uma([](sim::CriticaSIM& cr) { return cr.Critica_AGPM(QStringLiteral("AP")); });
    EXPECT_FALSE(contem(l, doisPresidentes));
    EXPECT_FALSE(contem(l, presidente));
}

// ------------------------------------------------------------------ items, concessions, values

TEST_F(CriticaFixture, ItemCourtCodesKeptUnique)
{
    sql("UPDATE PROVENTOS SET INF_TCM = 'N'");
    sql("UPDATE PROVENTOS SET INF_TCM = 'S', ATIVO = 'S', TIPO = '+' WHERE CODIGO IN (7, 8)");
    const auto ir = [&](int provento, const char* tcm) {
        tx.execute(QStringLiteral("INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, "
                                  "DATA_AMPARO, DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) "
                                  "VALUES (:C, :P, :T, 'O', 'J', '1', '2010-01-01', '2010-01-01', 'D', '1', '2010-01-01', "
                                  "'2010-01-01')"),
                   {{QStringLiteral("C"), provento}, {QStringLiteral("P"), provento}, {QStringLiteral("T"), QString::fromLatin1(tcm)}});
    };
    ir(7, "000");
    const QString nome7 = QStringLiteral("   Erro: Item 7 ");
    const QString nome8 = QStringLiteral("   Erro: Item 8 ");
    const struct
    {
        const char* tcm8;
        bool item7, item8;
    } casos[] = {{"007", true, true}, {"7", false, true}, {"X7", false, false}, {"070", false, false}};
    for (const auto& c : casos) {
        sql("DELETE FROM IR_TCM_CE WHERE CD_PROVENTO = 8");
        ir(8, c.tcm8);
        bool resultado = false;
        const QStringList l = uma([](sim::CriticaSIM& cr) { return cr.Critica_IR(QStringLiteral("IR"), false); }, &resultado);
        const auto duplicado = [&](const QString& prefixo) {
            for (const QString& x : l)
                if (x.startsWith(prefixo) && x.endsWith(QStringLiteral(" Código Duplicado")))
                    return true;
            return false;
        };
        EXPECT_EQ(duplicado(nome7), c.item7) << c.tcm8;
        EXPECT_EQ(duplicado(nome8), c.item8) << c.tcm8;
        EXPECT_EQ(resultado, c.item7 || c.item8) << c.tcm8;
    }
}

TEST_F(CriticaFixture, ItemRules)
{
    sql("UPDATE PROVENTOS SET INF_TCM = 'N'");
    sql("UPDATE PROVENTOS SET INF_TCM = 'S', ATIVO = 'S', NOME = 'ITEM' WHERE CODIGO IN (1, 2, 3, 4)");
    sql("UPDATE PROVENTOS SET TIPO = '-' WHERE CODIGO = 3");
    sql("UPDATE PROVENTOS SET TIPO = '+' WHERE CODIGO IN (1, 2, 4)");
    const auto ir = [&](int provento, const char* classe, const char* amparo) {
        tx.execute(QStringLiteral("INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, "
                                  "DATA_AMPARO, DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) "
                                  "VALUES (:C, :P, :T, :CL, :A, '1', '2010-01-01', '2010-01-01', 'D', '', '2010-01-01', "
                                  "'2010-01-01')"),
                   {{QStringLiteral("C"), provento}, {QStringLiteral("P"), provento},
                    {QStringLiteral("T"), QStringLiteral("10%1").arg(provento)}, {QStringLiteral("CL"), QString::fromLatin1(classe)},
                    {QStringLiteral("A"), QString::fromLatin1(amparo)}});
    };
    ir(2, "X", "J");
    ir(3, "O", "X");
    ir(4, "B", "J");
    const QStringList l = uma([](sim::CriticaSIM& cr) { return cr.Critica_IR(QStringLiteral("IR"), false); });
    const QStringList achados = l.filter(QStringLiteral("Erro:"));
    EXPECT_EQ(achados, (QStringList{
                           QStringLiteral("   Erro: Item 1 ITEM não foi cadastrado na tabela do TCM"),
                           QStringLiteral("   Erro: Item 2 ITEM Valor do Campo Número do decreto ()"),
                           QStringLiteral("   Erro: Item 2 ITEM Valor do Campo Classificação Inválido (X)"),
                           QStringLiteral("   Erro: Item 3 ITEM Valor do Campo Tipo de Amparo legal Inválido (X)"),
                           QStringLiteral("   Erro: Item 3 ITEM Valor do Campo Número do decreto ()"),
                           QStringLiteral("   Erro: Item 3 ITEM Valor do Campo Classificação Inválido para o item ITEM"),
                           QStringLiteral("   Erro: Item 4 ITEM Valor do Campo Número do decreto ()"),
                           QStringLiteral("   Erro: Item 4 ITEM Valor do Campo Classificação Inválido para o item ITEM"),
                       }))
        << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(contem(l, QStringLiteral("Erros: 0000008   Avisos: 0000000 Total de itens: 0000004")));
    EXPECT_TRUE(contem(l, QStringLiteral("Arquivo IR202405.CPF Versão do Orçamento: 202401")));
}

TEST_F(CriticaFixture, ConcessionsOfTheItemsPaid)
{
    // Only the base salary is informed; bond 1 is paid it without a concession.
    sql("UPDATE PROVENTOS SET INF_TCM = 'N'");
    sql("UPDATE PROVENTOS SET INF_TCM = 'S', ATIVO = 'S', NOME = 'SALARIO' WHERE CODIGO = 1");
    sql("DELETE FROM CONCESSAO_ITENS");
    sql("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N' WHERE MATRICULA = '0000003'");
    tx.execute(QStringLiteral("INSERT INTO CONCESSAO_ITENS (CODIGO, CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, "
                              "TIPO_EXPED_CONC, DATA_PUBLI_CONC) VALUES (1, 1, 2, '0000002', 'Z', '1905-02-01')"));
    tx.execute(QStringLiteral("INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, "
                              "DATA_AMPARO, DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) VALUES "
                              "(1, 1, '101', 'O', 'J', '1', '2010-01-01', '2010-01-01', 'D', '1', '2010-01-01', '2010-01-01')"));
    for (bool avisar : {false, true}) {
        p.avisar = avisar;
        bool resultado = false, aviso = false;
        const QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_CR(QStringLiteral("CR"), false); }, &resultado, &aviso);
        QStringList esperado{
            QStringLiteral("0000001 SERVIDOR 000001"),
            QStringLiteral("   Erro: Item 1 SALARIO não foi concedido a esse funcionário"),
            QStringLiteral("0000002 SERVIDOR 000002"),
        };
        if (avisar)
            esperado << QStringLiteral("   Aviso: Valor do Campo Número do Expediente de Concessão do Evento")
                     << QStringLiteral("          está em Branco caso não seja preenchido será adicionado o evento 1-SALARIO")
                     << QStringLiteral("          a Número do Expediente do Contrato do Funcionário");
        esperado << QStringLiteral("   Erro: Valor do Campo Tipo de Expediente de Concessão inválido para o item SALARIO ( Z )");
        if (avisar)
            esperado << QStringLiteral("   Aviso: Valor do Campo Data do Expediente de Concessão do Evento")
                     << QStringLiteral("          está em Branco caso não seja preenchido será adicionado o evento 1-SALARIO")
                     << QStringLiteral("          a Data de Expediente do Contrato do Funcionário");
        esperado << QStringLiteral("   Erro: Valor do Campo Data da Publicação do Expediente de Concessão inválida para o item "
                                   "SALARIO ( 19050201 )");
        // The inactive bond 3 is never examined.
        EXPECT_EQ(l.mid(4, esperado.size()), esperado) << l.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(l.at(4 + esperado.size()), kTracos);
        EXPECT_TRUE(contem(l, avisar ? QStringLiteral("Erros: 0000003   Avisos: 0000002 Total de funcionários: 0000002")
                                     : QStringLiteral("Erros: 0000003   Avisos: 0000000 Total de funcionários: 0000002")));
        EXPECT_TRUE(resultado);
        EXPECT_EQ(aviso, avisar);
    }
}

TEST_F(CriticaFixture, ConcessionBondsOfOneNameGoInTheOrderOfTheirCodes)
{
    // Persons 2 and 3 share a name (2's with a trailing blank, equal to the database); bond 2 gets
    // a code above bond 3's, so the name alone does not give the order. Every bond is paid the one
    // item informed, granted to none: each bond writes its header.
    sql("UPDATE PROVENTOS SET INF_TCM = 'N'");
    sql("UPDATE PROVENTOS SET INF_TCM = 'S', ATIVO = 'S', NOME = 'SALARIO' WHERE CODIGO = 1");
    sql("DELETE FROM CONCESSAO_ITENS");
    sql("UPDATE FUNCIONARIO SET NOME = 'SERVIDOR B' WHERE MATRICULA = 1");
    sql("UPDATE FUNCIONARIO SET NOME = 'SERVIDOR A ' WHERE MATRICULA = 2");
    sql("UPDATE FUNCIONARIO SET NOME = 'SERVIDOR A' WHERE MATRICULA = 3");
    sql("UPDATE VINCULOS_FUNCIONARIO SET CODIGO = 10 WHERE MATRICULA = '0000002'");
    const QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_CR(QStringLiteral("CR"), false); });
    QStringList cabecalhos;
    for (const QString& linha : l)
        if (linha.startsWith(QLatin1String("000000")))
            cabecalhos << linha;
    EXPECT_EQ(cabecalhos, (QStringList{QStringLiteral("0000003 SERVIDOR A"), QStringLiteral("0000002 SERVIDOR A "),
                                       QStringLiteral("0000001 SERVIDOR B")}));
    // The database's own order.
    QStringList banco;
    db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, F.NOME FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON "
                                   "F.MATRICULA = VF.CD_FUNCIONA ORDER BY F.NOME, VF.CODIGO"));
    q.execute();
    while (q.next())
        banco << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    EXPECT_EQ(cabecalhos, banco);
}

TEST_F(CriticaFixture, ConcessionsSharingACourtCode)
{
    // Bond 2 is paid the base salary (item 1, court code "101") and was granted item 1 and item 2,
    // whose court codes are "000" and "101 " (the same code to the database). Bond 1 was granted
    // item 1 alone.
    sql("UPDATE PROVENTOS SET INF_TCM = 'N'");
    sql("UPDATE PROVENTOS SET INF_TCM = 'S', ATIVO = 'S', NOME = 'SALARIO' WHERE CODIGO = 1");
    sql("DELETE FROM CONCESSAO_ITENS");
    sql("DELETE FROM IR_TCM_CE");
    for (const char* valores : {"(1, 1, 2, '0000002', 'A')", "(3, 2, 2, '0000002', 'A')", "(4, 1, 1, '0000001', 'A')"})
        sql(QStringLiteral("INSERT INTO CONCESSAO_ITENS (CODIGO, CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, "
                           "TIPO_EXPED_CONC) VALUES ")
            + QLatin1String(valores));
    const auto ir = [&](int codigo, int provento, const char* tcm) {
        tx.execute(QStringLiteral("INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, "
                                  "DATA_AMPARO, DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) "
                                  "VALUES (:C, :P, :T, 'O', 'J', '1', '2010-01-01', '2010-01-01', 'D', '1', '2010-01-01', "
                                  "'2010-01-01')"),
                   {{QStringLiteral("C"), codigo}, {QStringLiteral("P"), provento}, {QStringLiteral("T"), QString::fromLatin1(tcm)}});
    };
    ir(1, 1, "101");
    ir(2, 2, "000");
    ir(3, 2, "101 ");
    const auto duplicadas = [&] {
        const QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_CR(QStringLiteral("CR"), false); });
        QStringList r;
        for (int i = 0; i < l.size(); ++i)
            if (l[i].contains(QStringLiteral("Duplicada")))
                r << l[i - 1].left(7) + l[i]; // the line before names the bond when it is its only finding
        return r;
    };
    EXPECT_EQ(duplicadas(), QStringList{QStringLiteral("0000002   Erro: Chave primária Duplicada para o item Código TCM 101 - SALARIO")});
    // "000" as the paid item's first code counts nothing.
    sql("UPDATE IR_TCM_CE SET CD_TCM = '000' WHERE CODIGO IN (1, 3)");
    EXPECT_EQ(duplicadas(), QStringList());
}

TEST_F(CriticaFixture, AgentValuesOfInactiveItems)
{
    sql("UPDATE PROVENTOS SET INF_TCM = 'S', ATIVO = 'S'");
    sql("UPDATE PROVENTOS SET ATIVO = 'N', NOME = 'SALARIO' WHERE CODIGO = 1");
    sql("DELETE FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000002'");
    // Bond 1 paid its base salary in two rows.
    sql("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
        "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, "
        "CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO) SELECT DAT_GERAR, ANO_REF, MES_REF, "
        "USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, "
        "TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
        "VINCULO, 0 FROM FOLHA WHERE MATRICULA = '0000001' AND CD_PROVENTO = 1");
    const QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_AF(QStringLiteral("AF"), false); });
    const QString inativo =
        QStringLiteral("    Erro: Item 1-SALARIO marcado como Inativo para o TCM e consta em folha");
    const QStringList esperado{
        QStringLiteral("000000-1 SERVIDOR 000001"), inativo, inativo,
        QStringLiteral("000000-2 SERVIDOR 000002"), QStringLiteral("\r"),
        QStringLiteral("    Erro: Funcionário não informado no cadastro do TCM"), inativo,
        QStringLiteral("000000-3 SERVIDOR 000003"), inativo,
    };
    EXPECT_EQ(l.mid(4, esperado.size()), esperado) << l.join(QLatin1Char('\n')).toStdString();
}

// ------------------------------------------------------------------ extinctions, suspensions, dismissals

TEST_F(CriticaFixture, ExtinctionsAndSuspensionsNeverRaiseTheResult)
{
    // No extinction dated in the month: no block at all.
    QStringList l = uma([](sim::CriticaSIM& c) { return c.Critica_ER(QStringLiteral("ER"), false); });
    EXPECT_TRUE(l.isEmpty());

    sql("UPDATE PROVENTOS SET NOME = 'GRAT' WHERE CODIGO = 2");
    tx.execute(QStringLiteral("INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, "
                              "DATA_AMPARO, DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO, "
                              "DATA_AMP_ER, TIPO_AMP_ER) VALUES (1, 2, '102', 'O', 'J', '1', '2010-01-01', '2010-01-01', "
                              "'D', '1', '2010-01-01', '2010-01-01', '2024-05-20', 'Z')"));
    bool resultado = true;
    l = uma([](sim::CriticaSIM& c) { return c.Critica_ER(QStringLiteral("ER"), false); }, &resultado);
    EXPECT_FALSE(resultado);
    EXPECT_EQ(l.filter(QStringLiteral("Erro:")),
              (QStringList{
                  QStringLiteral("   Erro: Valor do Campo Número do Amparo de Extinção em Branco para o item GRAT"),
                  QStringLiteral("   Erro: Valor do Campo Tipo de Amparo de Extinção em Branco para o item GRAT"),
                  QStringLiteral("   Erro: Valor do Campo Data da Publicação do Amparo de Extinção em Branco para o item GRAT"),
                  QStringLiteral("   Erro: Valor do Campo Número da Norma de Extinção em Branco para o item GRAT"),
                  QStringLiteral("   Erro: Valor do Campo Data da Norma de Extinção em Branco para o item GRAT"),
                  QStringLiteral("   Erro: Valor do Campo Data de Publicação Norma de Extinção em Branco para o item GRAT"),
              }));
    EXPECT_TRUE(contem(l, QStringLiteral("Erros: 0000006   Avisos: 0000000 Total de itens: 0000001")));

    sql("DELETE FROM CONCESSAO_ITENS");
    tx.execute(QStringLiteral("INSERT INTO CONCESSAO_ITENS (CODIGO, CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, "
                              "NUM_EXPED_SR, TIPO_EXPED_SR, DATA_EXPED_SR) VALUES (1, 2, 2, '0000002', '5', 'A', '2024-05-03')"));
    l = uma([](sim::CriticaSIM& c) { return c.Critica_SR(QStringLiteral("SR"), false); }, &resultado);
    EXPECT_FALSE(resultado);
    EXPECT_EQ(l.mid(4, 2), (QStringList{QStringLiteral("000000-2 SERVIDOR 000002"),
                                        QStringLiteral("   Erro: Valor do Campo Data da Publicação do Expediente de "
                                                       "Suspensão em Branco para o item GRAT")}));
    EXPECT_TRUE(contem(l, QStringLiteral("Erros: 0000001   Avisos: 0000000 Total de Funcionários: 0000001")));
}

TEST_F(CriticaFixture, DismissalsWithAndWithoutCourtData)
{
    // Bond 1 dismissed in the month without court dismissal data; bond 2 with complete data dated
    // in another month; bond 3 with a pensioner on a dismissal that is no death.
    sql("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-05-15' WHERE MATRICULA = '0000001'");
    sql("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-02-15' WHERE MATRICULA = '0000002'");
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED_DESLIG = '9', TIPO_DESLIG = 'A', TIPO_EXPED_DESLIG = 'D', "
        "DATA_EXPED_DESLIG = '2024-02-10', DATA_PUBLI_DESLIG = '2024-02-11' WHERE MATRICULA IN ('0000002', '0000003')");
    sql("UPDATE FUNCIONARIO_TCMCE SET MATRIC_PEN = '0000009' WHERE MATRICULA = '0000003'");
    QList<QStringList> integrados;
    bool resultado = false;
    const QStringList l = uma(
        [&](sim::CriticaSIM& c) {
            return c.Critica_DS(QStringLiteral("DS"), QStringLiteral("N"), false,
                                [&](const QString& m, const QString& n, const QString& t) { integrados << QStringList{m, n, t}; });
        },
        &resultado);
    const QStringList esperado{
        QStringLiteral("000000-1 SERVIDOR 000001"),
        QStringLiteral("   Erro: Funcionário com data do desligamento preenchida em sem dados do TCM"),
        QStringLiteral("000000-3 SERVIDOR 000003"),
        QStringLiteral("\r"),
        QStringLiteral("   Erro: Dados do Pensionista só devem ser informados para desligamentos do tipo O(Morte)"),
        QStringLiteral("\r"),
        kTracos,
        QStringLiteral("Erros: 0000002   Avisos: 0000000 Total de Funcionários: 0000002"),
    };
    EXPECT_EQ(l.mid(4, esperado.size()), esperado) << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(resultado);
    EXPECT_TRUE(integrados.isEmpty());
}

TEST_F(CriticaFixture, IncompleteDismissalDataWithItsGuidance)
{
    sql("UPDATE FUNCIONARIO_TCMCE SET TIPO_DESLIG = 'Q' WHERE MATRICULA = '0000001'");
    TDmIntegra integra;
    const QStringList l = uma([&](sim::CriticaSIM& c) {
        return c.Critica_DS(QStringLiteral("DS"), QStringLiteral("S"), false,
                            [&](const QString& m, const QString& n, const QString& t) { integra.insereErroAgente(m, n, t); });
    });
    const QStringList orientacao{
        QStringLiteral("         Caso queira enviar o desligamento desse Funcionário os deverão ser preenchidos no mínimo os "
                       "seguintes campos:"),
        QStringLiteral("         Número do Expediente de Desligamento,Tipo do Expediente de Desligamento,Tipo de Desligamento,"),
        QStringLiteral("         Data do Expediente de Desligamento e Data de Publicação do Expediente de Desligamento")};
    QStringList esperado{QStringLiteral("000000-1 SERVIDOR 000001"),
                         QStringLiteral("   Erro: Valor do Campo Número do Expediente de Desligamento em Branco(  )")};
    esperado << orientacao << QStringLiteral("   Erro: Valor do Campo Tipo de Expediente de Desligamento inválido (  )")
             << QStringLiteral("\r") << QStringLiteral("   Erro: Valor do Campo Tipo de Expediente de Desligamento em Branco")
             << orientacao << QStringLiteral("   Erro: Valor do Campo Tipo de Desligamento inválido ( Q )") << QStringLiteral("\r")
             << QStringLiteral("   Erro: Valor do Campo Data do Expediente de Desligamento em Branco") << orientacao
             << QStringLiteral("\r")
             << QStringLiteral("   Erro: Valor do Campo Data da Publicação do Expediente de Desligamento em Branco")
             << orientacao;
    EXPECT_EQ(l.mid(4, esperado.size()), esperado) << l.join(QLatin1Char('\n')).toStdString();
    // Each finding also went to the integration's list, with its own text.
    const std::vector<data::ErroExportacao> e = integra.erros.todas();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].chave, QStringLiteral("0000001"));
    EXPECT_EQ(e[0].descChave, QStringLiteral("SERVIDOR 000001"));
    EXPECT_EQ(e[0].mensagem, QStringLiteral("Dados do TCM do Desligamento Incompletos."));
    EXPECT_EQ(e[3].mensagem, QStringLiteral("Valor do Campo Tipo de Desligamento inválido"));
}

TEST_F(CriticaFixture, DismissalNotTakenIntoTheIntegration)
{
    sql("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-02-15' WHERE MATRICULA = '0000001'");
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED_DESLIG = '9', TIPO_DESLIG = 'A', TIPO_EXPED_DESLIG = 'D', "
        "DATA_EXPED_DESLIG = '2024-02-10', DATA_PUBLI_DESLIG = '2024-02-11' WHERE MATRICULA = '0000001'");
    const QString texto = QStringLiteral(" Erro: Funcionário com Data do Desligamento preenchida mas não enquadrado na "
                                         "integração com a contabilidade, refaça a integração ou apague os dados do "
                                         "desligamento.");
    for (bool naIntegracao : {false, true}) {
        if (naIntegracao)
            sql("INSERT INTO INTEGRAFOL500 (EXERCICIO, DTCOMPFPAG, CDMATRICUL, CDSECRETA, CDSETOR) VALUES "
                "('2024', '022024', '00000001', '001', '001')");
        QStringList textos;
        bool resultado = true;
        const QStringList l = uma(
            [&](sim::CriticaSIM& c) {
                return c.Critica_DS(QStringLiteral("DS"), QStringLiteral("S"), false,
                                    [&](const QString&, const QString&, const QString& t) { textos << t; });
            },
            &resultado);
        EXPECT_EQ(textos, naIntegracao ? QStringList() : QStringList{texto});
        // Nothing in the file, no count, no result.
        EXPECT_FALSE(resultado);
        EXPECT_TRUE(contem(l, QStringLiteral("Erros: 0000000   Avisos: 0000000 Total de Funcionários: 0000000")));
    }
}

TEST_F(CriticaFixture, PensionSchemeBenefitsAndPensioners)
{
    // Every bond of the own scheme, retired for the court, without benefit data.
    sql("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = 2");
    sql("UPDATE FOLHA SET VINCULO = 2");
    sql("INSERT INTO VINCULOS_TCMCE (CODIGO, CD_VINCULO, SIT_FUNC, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, REG_PREV) "
        "VALUES (1, 2, '2', 'E', 'C', 'E', 'P')");
    sql("INSERT INTO BENEFICIO_RPPS (CODIGO, MATRICULA, TPBENEFICIARIO, TPBENEFICIO, NUMPROCTCM) VALUES "
        "(1, '0000002', '1', '1', '12/1925')");
    sql("INSERT INTO BENEFICIO_RPPS (CODIGO, MATRICULA, TPBENEFICIARIO, TPBENEFICIO, NUMPROCTCM) VALUES "
        "(2, '0000003', '1', '1', 'PROC 7-2020')");
    TDmIntegra integra;
    const auto integrar = [&](const QString& m, const QString& n, const QString& t) { integra.insereErroAgente(m, n, t); };
    bool resultado = false;
    const QStringList pn = uma([&](sim::CriticaSIM& c) { return c.Critica_PN(QStringLiteral("PN"), QStringLiteral("S"), integrar); },
                               &resultado);
    EXPECT_TRUE(resultado);
    const QString ano = QStringLiteral("    Erro: Os últimos 4 dígitos do número do processo devem ser relacionados ao ano concessão. ");
    QStringList esperado{
        QStringLiteral("000000-1 SERVIDOR 000001"), QStringLiteral("\r"),
        QStringLiteral("    Erro: Servidor Aposentado sem os dados do benefício informados."), QStringLiteral("\r"),
        QStringLiteral("000000-2 SERVIDOR 000002"), QStringLiteral("\r"), ano, QStringLiteral("\r"), kTracos,
        QStringLiteral("Erros: 0000002   Avisos: 0000000   Total de funcionários: 0000002"),
    };
    EXPECT_EQ(pn.mid(4, esperado.size()), esperado) << pn.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pn.at(1), QStringLiteral("Arquivo AP202405.CPF Versão do Orçamento: 202401"));
    const std::vector<data::ErroExportacao> erros = integra.erros.todas();
    ASSERT_EQ(erros.size(), 2u);
    EXPECT_EQ(erros[0].mensagem, QStringLiteral("Servidor Pensionista sem os dados do benefício informados."));

    const QStringList bs = uma([&](sim::CriticaSIM& c) { return c.Critica_BS(QStringLiteral("BS"), QStringLiteral("N")); });
    esperado = QStringList{
        QStringLiteral("000000-1 SERVIDOR 000001"), QStringLiteral("\r"),
        QStringLiteral("    Erro: Funcionários Ativo ou Pensionista sem os dados do benefício informados."), QStringLiteral("\r"),
        QStringLiteral("    Erro: Informe os campos tipo de beneficiário,tipo de benefício, data de registro e número do "
                       "processo de aposentadoria no TCM."),
        QStringLiteral("\r"),
        QStringLiteral("000000-2 SERVIDOR 000002"), QStringLiteral("\r"), ano, QStringLiteral("\r"), kTracos,
    };
    EXPECT_EQ(bs.mid(4, esperado.size()), esperado) << bs.join(QLatin1Char('\n')).toStdString();

    // The court's bond type outside the own scheme while the bond type is in it.
    sql("UPDATE VINCULOS_TCMCE SET REG_PREV = 'G'");
    const QStringList bs2 = uma([&](sim::CriticaSIM& c) { return c.Critica_BS(QStringLiteral("BS"), QStringLiteral("N")); });
    EXPECT_EQ(bs2.count(QStringLiteral("    Erro: Servidor vinculado a RPPS com campo Regime Previdenciário incompatível "
                                       "nos dados do TCM .")),
              3);
}

// ------------------------------------------------------------------ the driver

TEST_F(CriticaFixture, DriverRunsTheTickedCritiquesInOrder)
{
    const sim::ResultadoCriticas r = sim::ProcessaCriticasSIM(contexto(), p, sim::ArquivosCritica::todos());
    EXPECT_FALSE(r.falhou);
    QStringList cabecas;
    for (const QString& l : linhas())
        if (l.startsWith(QStringLiteral("Arquivo ")))
            cabecas << l.left(12);
    // No extinction dated in the month: ER writes nothing.
    EXPECT_EQ(cabecas, (QStringList{"Arquivo AP20", "Arquivo CR20", "Arquivo IR20", "Arquivo AF20", "Arquivo DS20",
                                    "Arquivo SR20", "Arquivo AP20", "Arquivo AP20"}));
}

TEST_F(CriticaFixture, NoBoxTickedGivesAnEmptyFile)
{
    QDir().mkpath(QFileInfo(caminhoErros()).absolutePath());
    QFile velho(caminhoErros());
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("achados antigos\r\n");
    velho.close();
    const sim::ResultadoCriticas r = sim::ProcessaCriticasSIM(contexto(), p, {});
    EXPECT_FALSE(r.erro);
    EXPECT_FALSE(r.aviso);
    EXPECT_FALSE(r.falhou);
    EXPECT_TRUE(QFileInfo::exists(caminhoErros()));
    EXPECT_TRUE(arquivoErros().isEmpty());
}

TEST_F(CriticaFixture, EmptyBondListIsRefusedBeforeTheRun)
{
    p.vinculos.clear();
    const sim::ResultadoCriticas r = sim::ProcessaCriticasSIM(contexto(), p, sim::ArquivosCritica::todos());
    EXPECT_TRUE(r.falhou);
    EXPECT_EQ(mensagens.vistas, QStringList{QStringLiteral("Selecione pelo menos um tipo de vínculo.")});
    EXPECT_FALSE(QFileInfo::exists(caminhoErros()));
}

TEST_F(CriticaFixture, AStatementFailingMidRunLeavesNoErrorFile)
{
    // Findings in the first blocks, then a statement the database refuses.
    sql("DELETE FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000002'");
    tx.commit();
    db::Transaction ddl;
    ddl.start(att);
    ddl.executeImmediate(QStringLiteral("ALTER TABLE BENEFICIO_RPPS DROP TPDOCDEP"));
    ddl.commit();
    tx.start(att);
    QDir().mkpath(QFileInfo(caminhoErros()).absolutePath());
    QFile velho(caminhoErros());
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.close();
    const sim::ResultadoCriticas r = sim::ProcessaCriticasSIM(contexto(), p, sim::ArquivosCritica::todos());
    EXPECT_TRUE(r.falhou);
    EXPECT_FALSE(r.erro);
    EXPECT_FALSE(QFileInfo::exists(caminhoErros()));
    ASSERT_FALSE(mensagens.vistas.isEmpty());
    EXPECT_EQ(mensagens.vistas.last(), QStringLiteral("Erro na análise dos arquivos contate o Programador"));
}

TEST_F(CriticaFixture, TheRunsSharedReadsGiveWhatEachCritiqueReadsAlone)
{
    // The own scheme's bonds (pensioner and benefit findings), bond 1 in a sector not sent to the
    // court but holding a grant, bond 2 paid an item it was granted, and bond 3 in another organ
    // carrying the same court code, under bond 1's CPF and act.
    sql("INSERT INTO VINCULOS_TCMCE (CODIGO, CD_VINCULO, SIT_FUNC, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, REG_PREV) "
        "VALUES (1, 2, '3', 'E', 'C', 'E', 'P')");
    sql("UPDATE VINCULOS_FUNCIONARIO SET VINCULO = 2");
    sql("UPDATE FOLHA SET VINCULO = 2");
    sql("INSERT INTO BENEFICIO_RPPS (CODIGO, MATRICULA, TPBENEFICIARIO, TPBENEFICIO, NUMPROCTCM, TPDEP) VALUES "
        "(1, '0000003', '1', '1', 'PROC 7-2020', '1')");
    sql("INSERT INTO SETOR (CODIGO, NOME, INF_TCM) VALUES (99, 'FORA DO TCM', 'N')");
    sql("UPDATE VINCULOS_FUNCIONARIO SET SETOR = 99 WHERE MATRICULA = '0000001'");
    sql("UPDATE PROVENTOS SET INF_TCM = 'N'");
    sql("UPDATE PROVENTOS SET INF_TCM = 'S', ATIVO = 'S', NOME = 'SALARIO' WHERE CODIGO = 1");
    sql("DELETE FROM CONCESSAO_ITENS");
    sql("INSERT INTO CONCESSAO_ITENS (CODIGO, CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, TIPO_EXPED_CONC) "
        "VALUES (1, 1, 1, '0000001', 'Z')");
    sql("INSERT INTO CONCESSAO_ITENS (CODIGO, CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, TIPO_EXPED_CONC) "
        "VALUES (2, 1, 2, '0000002', 'A')");
    sql("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM) SELECT 99, 'OUTRO', CDORG_TCM FROM ORGAO WHERE CODIGO = "
        "(SELECT ORGAO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000001')");
    sql("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 99 WHERE MATRICULA = '0000003'");
    sql("UPDATE FUNCIONARIO SET CPF = '52998224725' WHERE MATRICULA = 3");
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED = 'N1' WHERE MATRICULA = '0000003'");
    p.avisar = true;

    const sim::ResultadoCriticas r = sim::ProcessaCriticasSIM(contexto(), p, sim::ArquivosCritica::todos());
    ASSERT_FALSE(r.falhou);
    const QStringList corrida = linhas();

    QStringList sozinhas;
    const std::function<bool(sim::CriticaSIM&)> criticas[] = {
        [](sim::CriticaSIM& c) { return c.Critica_AGPM(QStringLiteral("AP")); },
        [](sim::CriticaSIM& c) { return c.Critica_CR(QStringLiteral("CR"), false); },
        [](sim::CriticaSIM& c) { return c.Critica_IR(QStringLiteral("IR"), false); },
        [](sim::CriticaSIM& c) { return c.Critica_AF(QStringLiteral("AF"), false); },
        [](sim::CriticaSIM& c) { return c.Critica_DS(QStringLiteral("DS"), QStringLiteral("N"), false); },
        [](sim::CriticaSIM& c) { return c.Critica_ER(QStringLiteral("ER"), false); },
        [](sim::CriticaSIM& c) { return c.Critica_SR(QStringLiteral("SR"), false); },
        [](sim::CriticaSIM& c) { return c.Critica_PN(QStringLiteral("PN"), QStringLiteral("N")); },
        [](sim::CriticaSIM& c) { return c.Critica_BS(QStringLiteral("BS"), QStringLiteral("N")); },
    };
    for (const auto& critica : criticas)
        sozinhas += uma(critica);
    EXPECT_EQ(corrida, sozinhas);

    // Rule 1 across the two organs: bond 3 shares bond 1's key (bond 1 itself is not sent).
    const QString duplicada =
        QStringLiteral("   Erro: Funcionário com Chave Duplicada Duplicado (ORGAO+UNIDADE+CPF+NUM_EXPED)");
    EXPECT_EQ(corrida.count(duplicada), 1);
    const int i = int(corrida.indexOf(duplicada));
    ASSERT_GE(i, 1);
    EXPECT_EQ(corrida.at(i - 1), QStringLiteral("000000-3 SERVIDOR 000003"));
    // The concessions: bond 1 passed over with its grant, bond 2 paid what it was granted.
    const int cr = int(corrida.indexOf(QStringLiteral("Arquivo CR202405.CPF Versão do Orçamento: 202401")));
    ASSERT_GE(cr, 0);
    // Its grant found (the court table's finding, not "não foi concedido").
    EXPECT_EQ(corrida.mid(cr + 3, 2), (QStringList{QStringLiteral("0000002 SERVIDOR 000002"),
                                                   QStringLiteral("   Erro: Item 1 SALARIO não foi cadastrado na tabela do TCM")}))
        << corrida.mid(cr, 30).join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(corrida.contains(QStringLiteral("0000001 SERVIDOR 000001")));
    // The pensioner block: bond 1 not sent, bond 2 a pensioner without benefit data, bond 3 with a
    // benefit lacking its dependency document.
    EXPECT_TRUE(corrida.contains(QStringLiteral("    Erro: Servidor Pensionista sem os dados do benefício informados.")));
    EXPECT_TRUE(corrida.contains(
        QStringLiteral("    Erro: Informe os campos tipo de dependência e tipo de documento comprovação de dependência.")));
    EXPECT_FALSE(corrida.contains(QStringLiteral("000000-1 SERVIDOR 000001")));
}
