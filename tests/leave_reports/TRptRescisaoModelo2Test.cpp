// The rescission term (TRCT) read from a dismissed bond's payroll and printed:
// the three pages read back from the PDF with every caption and its value (the
// employer's CNPJ and CEP and the worker's PIS/PASEP and CEP formatted), the
// cases with nothing to print, and the TOTAIS_FOLHA view against the pay-row
// store's net pay.

#include "ReportsFixture.h"
#include "SobreposicaoTextos.h"
#include "../leave/LeaveDb.h"

#include "data/PayRowStore.h"
#include "leave/TermoRescisaoTRCT.h"
#include "leave/reports/TRptRescisaoModelo2.h"

#include <QRegularExpression>

namespace {

using reports_fixture::missingInOrder;
using sys::Currency;

Currency c(const char* s) { return *Currency::parse(QString::fromLatin1(s)); }

class TRptRescisaoModelo2Test : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        leavetest::estrutura(tx);
        tx.execute("update or insert into CATEGORIA_TRABALHADOR (CODIGO, DESCRICAO) values (1, 'Empregado') "
                   "matching (CODIGO)");
        tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "REG_PREV, VINCULO_DIRF) values (1, 'CELETISTA', '1 - PERMANENTE', 'S', '10', 'S', 1, 'N', '1', 1)");
        leavetest::pessoa(tx, 7, QStringLiteral("MARIA DA SILVA"));
        tx.execute("update FUNCIONARIO set PIS_PASEP = '12345678901', CTPS = '1234567', SERIE_CTPS = '00012', "
                   "UF_CTPS = 'CE', MAE = 'JOANA DA SILVA' where MATRICULA = 7");
        leavetest::vinculo(tx, 1, "0000001", 7, "2020-01-10");
        tx.execute("update VINCULOS_FUNCIONARIO set DATA_DESLIG = '2024-03-15', COD_DESLIG = '31' "
                   "where MATRICULA = '0000001'");
        tx.execute("insert into RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, DTA_AVISO, "
                   "FERIAS_VENCIDAS, ANO_REF, MES_REF, COD_ADC_INSAL, COD_PENSAO) values (1, '0000001', '2024-03-15', "
                   "'2020-01-10', '2', '2', '2024-03-01', 'N', '2024', '03', 70, 50)");
        evento(1, "SB", "SALARIO BASE");
        evento(2, "FI", "FERIAS INDENIZADAS");
        evento(3, "AV", "AVISO PREVIO");
        evento(4, "IN", "INSS", "-");
        evento(5, "HE", "HORA EXTRA 50%");
        evento(50, "PD", "PENSAO ALIMENTICIA");
        evento(60, "PD", "CONTRIBUICAO SINDICAL", "-");
        evento(70, "PD", "INSALUBRIDADE");
        evento(80, "PD", "AUXILIO FORA DO LIQUIDO", "+", "N");
        for (int i = 0; i < 6; ++i)
            evento(90 + i, "PD", QStringLiteral("GRATIFICACAO %1").arg(i + 1).toUtf8().constData());
        tx.execute("insert into SINDICATO (CODIGO, DESCRICAO, CNPJ, TIPO, CD_PROVENTO, COD_SINDICAL) values "
                   "(1, 'SINDSERV', '11222333000181', '1', 60, '123')");

        folha("2024", "03", 1, "SB", "725.00", "P", "14.5");
        folha("2024", "03", 1, "SB", "725.00", "P", "14.5"); // a second equal row of the same event counts too
        folha("2024", "03", 5, "HE", "75.00", "P", "7.5");
        folha("2024", "03", 2, "FI", "300.00");
        folha("2024", "03", 3, "AV", "1500.00", "P", "48");   // 48 days of notice
        folha("2024", "03", 4, "IN", "150.00", "D");
        folha("2024", "03", 50, "PD", "400.00");
        folha("2024", "03", 60, "PD", "20.00", "D");
        folha("2024", "03", 70, "PD", "200.00");
        folha("2024", "03", 80, "PD", "50.00");
        for (int i = 0; i < 6; ++i)
            folha("2024", "03", 90 + i, "PD", QByteArray::number(10 + i).constData());
        // The previous month's pay: the latest earlier competence, types N, C and O.
        folha("2024", "02", 1, "SB", "3000.00");
        folha("2024", "02", 1, "SB", "100.00", "P", "1", "C");
        folha("2024", "01", 1, "SB", "9999.00");
        dm.commitRetaining();
    }

    void evento(int codigo, const char* cprov, const char* nome, const char* tipo = "+", const char* liquido = "S")
    {
        exec("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
             "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
             "AC_ISS, CLASSIFICACAO, ORDEM) values (:C, :N, :T, 'N', 'M', 'N', 'N', 'N', :L, 'N', 'N', 'N', :K, "
             "'N', 'N', 'N', 'N', 'N', 'O', 0)",
             {{"C", codigo}, {"N", nome}, {"T", tipo}, {"L", liquido}, {"K", cprov}});
    }

    void folha(const char* ano, const char* mes, int evento, const char* cprov, const char* valor,
               const char* tipoProv = "P", const char* qtd = "1", const char* tipoFolha = "N",
               const char* matricula = "0000001")
    {
        const bool credito = QByteArray(tipoProv) == "P";
        exec("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
             "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
             "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) values (null, "
             "current_date, :A, :M, 'maria', 7, :MAT, :E, :K, :TP, 'M', 'N', :Q, 0, :PRO, :DSP, 'C', :TF, '1', 1, 1, "
             "1, 0, 0, 0, 1)",
             {{"A", ano}, {"M", mes}, {"MAT", matricula}, {"E", evento}, {"K", cprov}, {"TP", tipoProv},
              {"Q", c(qtd)}, {"PRO", credito ? db::Value(c(valor)) : db::Value()},
              {"DSP", credito ? db::Value() : db::Value(c(valor))}, {"TF", tipoFolha}});
    }

    leave::ParametrosTRCT parametros()
    {
        leave::ParametrosTRCT p;
        p.matricula = QStringLiteral("0000001");
        p.ano = QStringLiteral("2024");
        p.mes = QStringLiteral("03");
        p.codAdcInsal = 70;
        p.codPensao = 50;
        return p;
    }

    bool gerar(const leave::ParametrosTRCT& p)
    {
        return leave::reports::TRptRescisaoModelo2::gerar(
            dm.VADIravid, p, mensagens, [this](const report::Report& r, const report::DataSource& d) {
                relatorio = r;
                linhas = d;
                ++previas;
            });
    }

    report::Report relatorio;
    report::DataSource linhas;
    int previas = 0;
};

// The page's text with runs of blanks made one, so that a caption and the value
// printed after it on the same line read "caption value".
QString compacto(const QString& page)
{
    QString t = page;
    return t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

QStringList u(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << QString::fromUtf8(s);
    return r;
}

TEST_F(TRptRescisaoModelo2Test, ThreePagesWithEveryCaptionAndItsValue)
{
    ASSERT_TRUE(gerar(parametros()));
    ASSERT_EQ(previas, 1);
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join(u'|').toStdString();
    const report::Document doc = report::layout(relatorio, linhas);
    const QStringList pages = pdfPages(doc, QStringLiteral("trct.pdf"));
    ASSERT_EQ(pages.size(), 3);

    // Every text inside its box, none over another, on the plan and in the PDF.
    EXPECT_EQ(sobreposicao::problemasNoPlano(doc).join(u'\n').toStdString(), "");
    EXPECT_EQ(sobreposicao::problemasNoPdf(root.filePath(QStringLiteral("trct.pdf"))).join(u'\n').toStdString(), "");

    const QString p1 = compacto(pages[0]);
    // Row by row: the captions of a row of boxes, then their values on the line below.
    EXPECT_EQ(missingInOrder(p1, u({
        "TERMO DE RESCISÃO DO CONTRATO DE TRABALHO", "IDENTIFICAÇÃO DO EMPREGADOR",
        "01 - CNPJ/CEI", "02 - Razão social/Nome", "12.345.678/0001-95", "CÂMARA MUNICIPAL DE TESTE",
        "03 - Endereço(Logradouro,nº,andar,apartamento)", "04 - Bairro", "RUA DAS FLORES,100", "CENTRO",
        "05 - Município", "06 - UF", "07 - CEP", "08 - CNAE", "09 - CNPJ/CEI Tomador/Obra",
        "FORTALEZA", "CE", "60000-000", "8411600",
        "IDENTIFICAÇÃO DO TRABALHADOR",
        "10 - PIS/PASEP", "11 - Nome", "123.45678.90-1", "MARIA DA SILVA",
        "12 - Endereço(Logradouro,nº,andar,apartamento)", "13 - Bairro", "Rua A,1", "Centro",
        "14 - Município", "15 - UF", "16 - CEP", "17 - Carteira de trabalho(Nº Série,UF)", "18 - CPF",
        "FORTALEZA", "CE", "60000-000", "1234567 / 00012 / CE", "529.982.247-25",
        "19 - Data de nascimento", "20 - Nome da mãe", "01/01/1980", "JOANA DA SILVA",
        "DADOS DO CONTRATO",
        "21 - Tipo de Contrato", "Empregado",
        "22 - Causas do afastamento", "Transferência/movimentação", "sem ônus para a cedente.",
        "23 - Remuneração do Mês Ant", "24 - Data de admissão", "25 - Data do aviso Prévio",
        "26 - Data do afastamento", "27 - Cód. Afastamento",
        "3.100,00", "10/01/2020", "01/03/2024", "15/03/2024", "31",
        "28 - Pensão Alimen (%)TRCT", "29 - Pensão Alimen (%)FGTS", "30 - Categoria do trabalhador",
        "400,00", "32,00", "Empregado",
        "31 - Cód. Sindical", "32 - CNPJ e Nome da Entidade Sindical Laboral", "123", "11222333000181-SINDSERV",
        "DISCRIMINAÇÃO DAS VERBAS RESCISÓRIAS", "VERBAS RESCISÓRIAS",
        "Rubrica Valor Rubrica Valor Rubrica Valor",
        "50-Saldo de 14,5/dias Salário 1.450,00", "51-Comissões 0,00", "52-Gratificação 0,00",
        // No absence: the days of salary are not repeated in the absences' blank.
        "(líquido de 0/faltas e DSR)",
        "53-Adicional de Insalubridade 200,00", "54-Adicional de Periculosidade 0,00",
        "55-Adicional Noturno 0 Horas a 0,00",
        "56.1-Horas Extras 7,5 horas a 50% 75,00", "57-Gorjetas 0,00", "58-Descanso Semanal 0,00",
        "Remunerado(DSR)",
        "59-Reflexo do DSR sobre Salário 0,00", "60-Multa Art. 477, § 8º CLT 0,00", "62-Salário-Família 0,00",
        "Variável",
        "63-13º Salário Proporcional 0/12avos 0,00", "64.1-13º Salário-Exerc. 0,00", "65-Férias Proporcionais 0/12avos 0,00",
        // No period due: field 66.1 alone, 0,00; the fields that follow it read across in the form's order.
        "66.1-Férias Venc. Per. Aquisitivo 0,00",
        "68-Terço Constitucional de 0,00", "69-Aviso Prévio Indenizado 48 dias 1.500,00",
        "70-13º Salário(Aviso Prévio) 0/12avos 0,00", "Férias",
        // An event out of the net pay (AUXILIO FORA DO LIQUIDO) is not the rescission's: not listed.
        "71-Férias(AvisoPrévio 300,00", "72-PENSAO ALIMENTICIA 400,00", "73-GRATIFICACAO 1 10,00",
        "Indenizado) 1/12avos",
        "74-GRATIFICACAO 2 11,00", "75-GRATIFICACAO 3 12,00", "76-GRATIFICACAO 4 13,00",
        "77-GRATIFICACAO 5 14,00", "78-GRATIFICACAO 6 15,00",
        "94-Salário do Mês Anterior à",
        "99-Ajuste do Saldo Devedor 0,00", "Total Bruto 4.000,00", "Rescisão",
        "DEDUÇÕES", "Rubrica Valor Rubrica Valor Rubrica Valor",
        "100-Pensão Alimentícia 0,00", "101-Adiantamento Salarial 0,00", "102-Adiantamento 13º Salário 0,00",
        "103-Aviso Prévio Indenizado dias 0,00", "112.1-Previdência Social 150,00",
        "112.2-Prev Social 13º Salário 0,00",
        "114.1-IRRF 0,00", "114.2-IRRF sobre 0,00", "13º Salário",
        "115-CONTRIBUICAO SINDICAL 20,00", "Total de Deduções 170,00",
        "Valor Líquido 3.830,00",
    })),
              QString()) << p1.toStdString();

    const QStringList identificacao = u({
        "01 - CNPJ/CEI", "02 - Razão social/Nome", "12.345.678/0001-95", "CÂMARA MUNICIPAL DE TESTE",
        "10 - PIS/PASEP", "11 - Nome", "123.45678.90-1", "MARIA DA SILVA",
        "17 - Carteira de trabalho(Nº Série,UF)", "18 - CPF", "19 - Data de nascimento", "20 - Nome da mãe",
        "1234567 / 00012 / CE", "529.982.247-25", "01/01/1980", "JOANA DA SILVA",
        "24 - Data de admissão", "25 - Data do aviso Prévio", "26 - Data do afastamento",
        "10/01/2020", "01/03/2024", "15/03/2024",
        "22 - Causas do afastamento", "27 - Cód. Afastamento", "Transferência/movimentação", "31",
        "29 - Pensão Alimen (%)FGTS", "30 - Categoria do trabalhador", "32,00", "Empregado",
    });
    const QString p2 = compacto(pages[1]);
    EXPECT_EQ(missingInOrder(p2, u({"TERMO DE HOMOLOGAÇÃO DE RESCISÃO DO CONTRATO DE TRABALHO"}) + identificacao
                                     + u({"31 - Cód. Sindical", "32 - CNPJ e Nome da Entidade Sindical Laboral", "123",
                                          "11222333000181-SINDSERV", "Foi prestada, gratuitamente",
                                          "no valor líquido de R$ 3.830,00, o", "Termo de Homologação.",
                                          "As partes assistidas", "Instrução Normativa/SRTn.º15/2010.",
                                          "Fica ressalvado", "campo 155, abaixo.",
                                          "_________________/___, ____ de _________________ de _______.",
                                          "150-Assinatura do Empregador ou Preposto", "151-Assinatura do Trabalhador",
                                          "152-Assinatura do Responsável Legal do Trabalhador",
                                          "153-Carimbo e Assinatura do Assistente", "154-Nome do Órgão Homologador",
                                          "155-Ressalvas", "156-Informações à CAIXA:",
                                          "A ASSISTÊNCIA NO ATO DE RESCISÃO CONTRATUAL É GRATUITA.",
                                          "Constituição Federal/1988)."})),
              QString()) << p2.toStdString();

    const QString p3 = compacto(pages[2]);
    EXPECT_EQ(missingInOrder(p3, u({"TERMO DE QUITAÇÃO DE RESCISÃO DO CONTRATO DE TRABALHO"}) + identificacao
                                     + u({"Foi realizada a rescisão", "A assistência à rescisão prevista", "No dia ____/____/________",
                                          "no valor líquido de R$ 3.830,00,o qual", "Termo de Quitação.",
                                          "_________________/___, ____ de _________________ de _______.",
                                          "150-Assinatura do Empregador ou Preposto", "151-Assinatura do Trabalhador",
                                          "152-Assinatura do Responsável Legal do Trabalhador",
                                          "156-Informações à CAIXA:",
                                          "A ASSISTÊNCIA NO ATO DE RESCISÃO CONTRATUAL É GRATUITA."})),
              QString()) << p3.toStdString();
    EXPECT_FALSE(p3.contains(QStringLiteral("31 - Cód. Sindical")));
    EXPECT_FALSE(p3.contains(QStringLiteral("153-Carimbo")));
    // Admitted in 2020, dismissed in 2024: more than a year, said from the dates.
    EXPECT_TRUE(p3.simplified().contains(
        QStringLiteral("é devida, tendo em vista a duração do contrato de trabalho ser superior a um ano de serviço.")))
        << p3.toStdString();
    EXPECT_FALSE(p3.simplified().contains(QStringLiteral("não ser superior")));
}

// The discharge term says what the real dates say: dismissed on 15/03/2024, a bond admitted a
// year before to the day served more than a year; one admitted a day later did not.
TEST_F(TRptRescisaoModelo2Test, DischargeTermSaysWhetherTheContractPassedAYear)
{
    struct Caso
    {
        const char* admissao;
        const char* esperado;
        const char* ausente;
    };
    const Caso casos[] = {
        {"2023-03-15", "é devida, tendo em vista a duração do contrato de trabalho ser superior a um ano", "não é devida"},
        {"2023-03-16", "não é devida, tendo em vista a duração do contrato de trabalho não ser superior a um ano",
         "contrato de trabalho ser superior"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.admissao);
        exec("update VINCULOS_FUNCIONARIO set DAT_ADMISS = :D where MATRICULA = '0000001'", {{"D", k.admissao}});
        ASSERT_TRUE(gerar(parametros()));
        const QStringList pages = pdfPages(report::layout(relatorio, linhas), QStringLiteral("trct-ano.pdf"));
        ASSERT_EQ(pages.size(), 3);
        const QString p3 = compacto(pages[2]).simplified();
        EXPECT_TRUE(p3.contains(QString::fromUtf8(k.esperado))) << p3.toStdString();
        EXPECT_FALSE(p3.contains(QString::fromUtf8(k.ausente))) << p3.toStdString();
    }
}

TEST_F(TRptRescisaoModelo2Test, NothingToPrintIsToldAndNothingShown)
{
    struct Caso
    {
        const char* nome;
        const char* mes;
        const char* sql;
        const char* desfaz;
    };
    const Caso casos[] = {
        {"no rescission paid in that competence", "02", nullptr, nullptr},
        {"a bond without a dismissal code", "03", "update VINCULOS_FUNCIONARIO set COD_DESLIG = null",
         "update VINCULOS_FUNCIONARIO set COD_DESLIG = '31'"},
        {"no pay row of type N", "03", "update FOLHA set TIPOFOLHA = 'C' where MES_REF = '03'",
         "update FOLHA set TIPOFOLHA = 'N' where MES_REF = '03'"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        if (k.sql)
            exec(QString::fromLatin1(k.sql));
        leave::ParametrosTRCT p = parametros();
        p.mes = QString::fromLatin1(k.mes);
        mensagens.textos.clear();
        EXPECT_FALSE(gerar(p));
        EXPECT_EQ(previas, 0);
        EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("Essa consulta não retornou nenhum registro")});
        if (k.desfaz)
            exec(QString::fromLatin1(k.desfaz));
    }
    // The same rows with the rescission's competence print.
    EXPECT_TRUE(gerar(parametros()));
}

// Field 23, "Remuneração do Mês Ant": the remuneration of the month the rescission reads, the month
// before the dismissal (15/03/2024: February), or, when the database starts later, the month the
// calculation supplies from the bond's first month held; with the rescission's previous-month event
// configured, that event's amount.
TEST_F(TRptRescisaoModelo2Test, FieldTwentyThreeIsTheRemunerationTheRescissionRead)
{
    // The rescission's own items of the dismissal month, and the base salary's whole month.
    exec("update FOLHA set TIPODECIMO = 'R' where MES_REF = '03' and CPROV in ('FI', 'AV')");
    exec("update FOLHA set BASE_CALCULO = 1500 where MES_REF = '03' and CPROV = 'SB'");
    auto campo23 = [&](const leave::ParametrosTRCT& p) {
        const std::optional<leave::LeituraTRCT> in = leave::lerTRCT(dm.VADIravid, p);
        EXPECT_TRUE(in.has_value());
        return in ? leave::montarRegistroTRCT(*in).remAnt : Currency();
    };
    // February's normal and complementary pay, not January's nor March's.
    EXPECT_EQ(campo23(parametros()), c("3100"));

    // Configured and paid in the rescission: that event's amount, in field 94 too.
    evento(71, "PD", "SALARIO DO MES ANTERIOR");
    folha("2024", "03", 71, "PD", "2900.00");
    leave::ParametrosTRCT comEvento = parametros();
    comEvento.codRemMesAnt = 71;
    EXPECT_EQ(campo23(comEvento), c("2900"));
    // Configured but not paid to the bond: the remuneration read.
    comEvento.codRemMesAnt = 999;
    EXPECT_EQ(campo23(comEvento), c("3100"));
    exec("delete from FOLHA where CD_PROVENTO = 71");

    // A bond without pay in February, a month the database holds: the latest earlier month with pay.
    exec("update FOLHA set MATRICULA = '0000009' where MES_REF = '02'");
    EXPECT_EQ(campo23(parametros()), c("9999"));

    // The database starts in the dismissal month: February is supplied from March, the rescission's
    // items left out and the base salary at its whole month (1.500,00 on each of the two SB rows):
    // 3.000,00 + 75,00 + 400,00 + 200,00 + 50,00 + 10,00 to 15,00 (75,00) = 3.800,00.
    exec("delete from FOLHA where MES_REF in ('01', '02')");
    EXPECT_EQ(campo23(parametros()), c("3800"));
    ASSERT_TRUE(gerar(parametros()));
    const QStringList pages = pdfPages(report::layout(relatorio, linhas), QStringLiteral("trct-suprido.pdf"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(missingInOrder(compacto(pages[0]), u({"23 - Remuneração do Mês Ant", "27 - Cód. Afastamento",
                                                    "3.800,00", "10/01/2020"})),
              QString()) << pages[0].toStdString();
    // Admitted in the dismissal month: no month before it to supply, and none held.
    exec("update VINCULOS_FUNCIONARIO set DAT_ADMISS = '2024-03-01' where MATRICULA = '0000001'");
    EXPECT_EQ(campo23(parametros()), Currency());
}

// Two days of absence, counted in days: field 50 prints the days of salary in its first blank and the
// absences in the second, as the form's text has them.
TEST_F(TRptRescisaoModelo2Test, FieldFiftyPrintsTheAbsencesInTheirBlank)
{
    evento(6, "FA", "FALTAS", "-");
    exec("update PARAMS_SYSTEM set FALTA = '01'");
    folha("2024", "03", 6, "FA", "200.00", "D", "2");
    ASSERT_TRUE(gerar(parametros()));
    const QStringList pages = pdfPages(report::layout(relatorio, linhas), QStringLiteral("trct-faltas.pdf"));
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(missingInOrder(compacto(pages[0]), u({"50-Saldo de 14,5/dias Salário 1.450,00",
                                                    "(líquido de 2/faltas e DSR)"})),
              QString()) << pages[0].toStdString();
}

TEST_F(TRptRescisaoModelo2Test, EventsBeyondTheEighthPlaceAreSummedAndTheOperatorIsTold)
{
    for (int i = 0; i < 3; ++i) {
        evento(100 + i, "PD", QStringLiteral("PREMIO %1").arg(i + 1).toUtf8().constData());
        folha("2024", "03", 100 + i, "PD", "1.00");
    }
    ASSERT_TRUE(gerar(parametros()));
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].contains(QStringLiteral("79-Demais proventos"))) << mensagens.textos[0].toStdString();
    const QStringList pages = pdfPages(report::layout(relatorio, linhas), QStringLiteral("trct9.pdf"));
    ASSERT_EQ(pages.size(), 3);
    // The three prizes in the eighth place (GRATIFICACAO 6 has the seventh).
    EXPECT_TRUE(compacto(pages[0]).contains(QStringLiteral("79-Demais proventos 3,00"))) << pages[0].toStdString();
}

TEST_F(TRptRescisaoModelo2Test, TotalsViewEqualsTheNetPayOfThePayRowStore)
{
    leavetest::vinculo(dm.VADIravid, 2, "0000002", 7, "2020-01-10");
    folha("2024", "03", 1, "SB", "999.99", "P", "1", "N", "0000002");
    folha("2024", "03", 4, "IN", "88.88", "D", "1", "N", "0000002");
    folha("2024", "03", 80, "PD", "500.00", "P", "1", "N", "0000002"); // outside net pay
    folha("2024", "03", 60, "PD", "7.77", "D", "1", "C", "0000002");
    calculation::PayRowStore store(dm.VADIravid);
    struct Caso
    {
        const char* matricula;
        const char* mes;
        char tipo;
        const char* bruto;
    };
    const Caso casos[] = {
        {"0000001", "03", 'N', "4000.00"}, {"0000001", "02", 'N', "3000.00"}, {"0000001", "02", 'C', "100.00"},
        {"0000002", "03", 'N', "999.99"},  {"0000002", "03", 'C', "0"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.matricula) + k.mes + k.tipo);
        db::Query q(dm.VADIravid, "select BRUTO, LIQUIDO from TOTAIS_FOLHA where MATRICULA = :M and ANO = '2024' "
                                  "and MES = :MES and TIPOFOLHA = :T");
        q.bind("M", k.matricula).bind("MES", k.mes).bind("T", QString(QChar::fromLatin1(k.tipo)));
        q.execute();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toCurrency(), c(k.bruto));
        const calculation::PayrollKey chave{QString::fromLatin1(k.matricula), QStringLiteral("2024"),
                                            QString::fromLatin1(k.mes), QChar::fromLatin1(k.tipo)};
        EXPECT_EQ(q.value(1).toCurrency(), store.netPay(chave));
        EXPECT_FALSE(q.next());
    }
}

// A term as many periods due make it, from its record alone: the first sheet holds six fields 66.x
// (two rows of three) with the amounts before and after them; past that, every field goes on the
// form's continuation sheets after it, in order, each sheet with the form's heading and the
// employer's and worker's identification, the first sheet saying which fields it sends there. A
// period paid in part wraps its words inside its box, and texts longer than their boxes (a name and
// an address of 100 characters, a night additional of many hours) are cut at a word inside them.
TEST(TRptRescisaoModelo2Layout, PeriodsDueBeyondTheFirstSheetGoOnContinuationSheets)
{
    struct Caso
    {
        int periodos;
        int folhas;          // the term's sheets, homologation and discharge included
        int naPrimeira;      // the fields 66.x on the first sheet
    };
    const Caso casos[] = {{0, 3, 1}, {1, 3, 1}, {6, 3, 6}, {7, 4, 6}, {84, 4, 6}, {85, 5, 6}, {100, 5, 6}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.periodos);
        leave::RegistroTRCT r;
        r.entNome = QStringLiteral("ENTIDADE");
        r.trabNome = QString(60, u'N') + QStringLiteral(" SOBRENOME ") + QString(29, u'M');
        r.entEnd = QStringLiteral("AVENIDA ") + QString(88, u'E') + QStringLiteral(",100");
        r.adcNotQtde = *Currency::parse("1234.5");
        r.adcNotRef = *Currency::parse("12345.67");
        for (int i = 0; i < k.periodos; ++i) {
            leave::FeriasVencidasPeriodo f;
            f.periodo = leave::periodo(QDate(1990, 3, 1), i + 1);
            f.dobro = i == 0 || i + 1 < k.periodos;
            f.dias = i == 0 ? 20 : 30;
            f.valor = Currency::fromUnits(1000 + i);
            r.ferVencidas.push_back(f);
        }
        const int campos = leave::reports::TRptRescisaoModelo2::camposFeriasVencidas({r});
        EXPECT_EQ(campos, std::max(1, k.periodos));
        const report::Document doc = report::layout(leave::reports::TRptRescisaoModelo2::definicao(campos),
                                                    leave::reports::TRptRescisaoModelo2::linhas({r}));
        EXPECT_EQ(sobreposicao::problemasNoPlano(doc).join(u'\n').toStdString(), "");
        ASSERT_EQ(doc.pageCount(), k.folhas);
        QStringList folhas;
        for (int p = 0; p < doc.pageCount(); ++p)
            folhas << doc.texts(p).join(u'\n');
        // Each field once, on the first sheet or, in order, on the continuation sheets.
        for (int n = 1; n <= campos; ++n) {
            const QString rotulo = QStringLiteral("66.%1-Férias Venc. Per. Aquisitivo").arg(n);
            int onde = -1;
            for (int p = 0; p < folhas.size(); ++p)
                if (folhas[p].split(u'\n').contains(rotulo)) {
                    EXPECT_EQ(onde, -1) << rotulo.toStdString();
                    onde = p;
                }
            EXPECT_EQ(onde == 0, n <= k.naPrimeira) << rotulo.toStdString();
            EXPECT_LT(onde, k.folhas - 2) << rotulo.toStdString();
        }
        for (int p = 1; p < k.folhas - 2; ++p) {
            EXPECT_EQ(reports_fixture::missingInOrder(
                          folhas[p], {QStringLiteral("TERMO DE RESCISÃO DO CONTRATO DE TRABALHO"),
                                      QStringLiteral("Folha de continuação"), QStringLiteral("02 - Razão social/Nome"),
                                      QStringLiteral("ENTIDADE"), QStringLiteral("11 - Nome")}),
                      QString())
                << folhas[p].toStdString();
            EXPECT_TRUE(folhas[p].contains(p + 1 < k.folhas - 2 ? QStringLiteral("estão na folha seguinte.")
                                                                 : QStringLiteral("somados no Total Bruto")));
        }
        if (k.periodos > k.naPrimeira)
            EXPECT_TRUE(folhas[0].contains(k.periodos == k.naPrimeira + 1
                                               ? QStringLiteral("O campo 66.%1 está na folha de continuação.")
                                                     .arg(k.periodos)
                                               : QStringLiteral("Os campos 66.%1 a 66.%2 estão na folha de continuação.")
                                                     .arg(k.naPrimeira + 1)
                                                     .arg(k.periodos)))
                << folhas[0].toStdString();
        else
            EXPECT_FALSE(folhas[0].contains(QStringLiteral("continuação")));
        if (k.periodos > 0) {
            // The period in part, its words wrapped in its box: all of them printed.
            EXPECT_TRUE(folhas[0].simplified().contains(QStringLiteral("01/03/1990 a 28/02/1991 (20 dias, em dobro)")))
                << folhas[0].toStdString();
        }
    }
}

} // namespace
