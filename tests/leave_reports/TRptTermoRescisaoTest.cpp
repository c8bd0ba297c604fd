// The rescission term from the calculation, rendered to PDF and read back:
// the numbered boxes with the employer's, worker's and contract data, the
// listed rows with their references, the totals and the INSS base.

#include "ReportsFixture.h"

#include "leave/TermoRescisao.h"
#include "leave/reports/TRptTermoRescisao.h"
#include "data/PayRowStore.h"

#include <gtest/gtest.h>

namespace {

// Seeds one dismissed worker's payroll and rescission, then follows them from stored rows to the
// printed page. SetUp writes the lookup rows, the worker, the events and two months of pay, with
// folha adding one payroll row per call. The test reads the term's header, has the calculation
// list the March rows, turns those into the term's items and lays both out as a PDF, whose text is
// checked in reading order. The expected figures follow from the seeded amounts, so changing a row
// in SetUp also changes the expected texts and totals.
class TRptTermoRescisaoTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        // Code 1 is shared by the organ, unit, sector, post and bond type below, and folha writes
        // that same 1 into its payroll rows, so renumbering one means changing both places. The
        // term prints code and name joined, as in "1-PESSOAL".
        exec("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (1, 'SECRETARIA DE ADMINISTRACAO', '01')");
        exec("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM) values (1, 'GABINETE', 1, '01')");
        exec("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (1, 'PESSOAL', 1, 0, 0)");
        exec("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
             "values (1, 'AUXILIAR', '5', 1500, '411010', 'N')");
        exec("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
             "REG_PREV, VINCULO_DIRF) values (1, 'EFETIVO', '1 - PERMANENTE', 'S', '10', 'S', 1, 'N', '1', 1)");
        // The documents are stored as bare digits and the term adds the punctuation: CPF
        // 52998224725 is expected as 529.982.247-25, and PIS 12345678901 as 123.45678.90-1. The
        // CTPS number, series and state are joined into one box as "1234567 / 001 / CE".
        exec("insert into FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
             "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
             "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE, PIS_PASEP, CTPS, SERIE_CTPS, UF_CTPS) "
             "values (7, 'MARIA DA SILVA', '1980-01-02', '52998224725', 'RUA A', '12', 'CENTRO', '60000000', "
             "'2304400', '07', '1', 'SSP', '2000-01-01', '1', '1', '1', 'C', 'F', '1-BRASILEIRO(A)', '2304400', "
             "'1 CAPAZ', 'JOANA DA SILVA', '12345678901', '1234567', '001', 'CE')");
        // The bond is already inactive and carries the dismissal date and code J1, which is the
        // text expected for box 26. Its number 0000123 is the key that ties the payroll rows and
        // the rescission to this worker.
        exec("insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
             "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, DATA_DESLIG, COD_DESLIG, ATIVO, "
             "PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
             "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) "
             "values (1, '0000123', 7, 1, 1, 1, 1, 1, 0, 0, 0, 200, 40, '2019-03-10', '2024-03-20', 'J1', 'N', 'S', "
             "'001', '00001', '000000000001', 'N', '00', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N')");
        // Each entry holds code, name, CPROV, the sign stored in TIPO and the INSS flag. Only
        // events 1, 2 and 4 count for INSS, which is what separates the INSS base from the total
        // of credits.
        const char* eventos[][5] = {{"1", "SALARIO BASE", "SB", "+", "S"}, {"2", "AVISO PREVIO", "AV", "+", "S"},
                                    {"3", "FERIAS PROPORCIONAIS", "FP", "+", "N"}, {"4", "FALTAS", "FA", "-", "S"},
                                    {"5", "INSS", "IN", "-", "N"}};
        // The code is bound twice, as a number for CODIGO and as text for ORDEM, so the events
        // sort in the order of their codes.
        for (const auto& e : eventos)
            exec("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, AC_PMSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
                 "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, AC_QUIQUENIO, FALTAS, "
                 "AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO, TIPOBASE, VALOR_FIXO, FIXO, "
                 "ORDEM, BASE_SALMIN) VALUES (:C, :N, 'N', :I, 'N', 'N', 'S', 'N', 'N', 'N', :CP, 'N', 'N', 'N', 'N', "
                 "'N', 'N', '1', 'N', 'N', :T, 'M', '02', 'N', 'N', :O, 'N')",
                 {{"C", QString::fromLatin1(e[0]).toInt()}, {"N", QString::fromLatin1(e[1])},
                  {"CP", QString::fromLatin1(e[2])}, {"T", QString::fromLatin1(e[3])},
                  {"I", QString::fromLatin1(e[4])}, {"O", QString::fromLatin1(e[0])}});
        // February (the month before the dismissal) and March (the receipt).
        folha("02", 1, "SB", "30", "2800", "2800", nullptr);
        // A debit on an event flagged for INSS lowers the earlier month's INSS pay: 2800 - 120
        // gives the 2680 expected from the header.
        folha("02", 4, "FA", "2", "0", nullptr, "120");
        // The reference of a salary row is its quantity in days, so 19 is expected as "19d"; the
        // base of 3000 is not the amount paid, which is 1900.
        folha("03", 1, "SB", "19", "3000", "1900", nullptr);
        folha("03", 2, "AV", "1", "3000", "3000", nullptr);
        // For proportional holidays the quantity counts twelfths, so 5 is expected as "5/12".
        folha("03", 3, "FP", "5", "3000", "1250", nullptr);
        // The 10 enters the total of credits, 1900 + 3000 + 1250 + 10 = 6160, but not the INSS
        // base, which stays at 1900 + 3000 = 4900 although event 4 is flagged for INSS.
        folha("03", 4, "FA", "1", "0", "10", nullptr);   // a debit event's row carrying a credit: paid, listed
        // Here the reference comes from the calculation base and not from the quantity: the base
        // of 9 is expected as "9%", while the quantity of 1 is not shown.
        folha("03", 5, "IN", "1", "9", nullptr, "555");
        folha("03", 2, "AV", "1", "0", "0", nullptr);    // no amount: not listed
        // Year and month must match the March payroll rows, since the test asks for the
        // calculation by bond number, year and month. TIPO 2 supplies the cause expected in box
        // 25, and CODIGO 1 is the key the header is read by.
        exec("INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, DTA_AVISO, "
             "FERIAS_VENCIDAS, ANO_REF, MES_REF) VALUES (1, '0000123', '2024-03-20', '2019-03-10', '2', '2', "
             "'2024-02-19', 'N', '2024', '03')");
    }
    // Writes one payroll row of 2024 for the worker. The side is chosen by pro alone: if it is
    // given the row is a credit (P), otherwise a debit (D). A null pointer leaves the column null,
    // whereas "0" stores a real zero, which is how the row with no amount is made.
    void folha(const char* mes, int evento, const char* cprov, const char* qtd, const char* base, const char* pro,
               const char* dsp)
    {
        // The text must be a valid amount, because the parsed result is dereferenced directly.
        auto valor = [](const char* v) {
            return v ? db::Value(*sys::Currency::parse(QString::fromLatin1(v))) : db::Value();
        };
        exec("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
             "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
             "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
             "VINCULO) VALUES ('2024-03-01', '2024', :MES, 'teste', 7, '0000123', :E, :CP, :TP, 'M', 'N', :Q, :B, "
             ":VP, :VD, 'D', 'N', 'N', '1', 1, 1, 1, 0, 0, 0, 1, 1)",
             {{"MES", QString::fromLatin1(mes)}, {"E", evento}, {"CP", QString::fromLatin1(cprov)},
              {"TP", QString(pro ? QChar('P') : QChar('D'))}, {"Q", valor(qtd)}, {"B", valor(base)},
              {"VP", valor(pro)}, {"VD", valor(dsp)}});
    }
};

} // namespace

TEST_F(TRptTermoRescisaoTest, PrintsTheBoxesTheListedRowsAndTheTotals)
{
    db::Transaction& tx = dm.VADIravid;
    const std::optional<leave::CabecalhoTermo> h = leave::lerCabecalhoTermo(tx, 1);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->remuneracaoAnterior, *sys::Currency::parse("2680"));   // February's INSS pay
    // An unknown rescission code yields an empty result instead of a header with blank fields.
    EXPECT_FALSE(leave::lerCabecalhoTermo(tx, 99).has_value());

    leave::AmbienteRescisao amb{FuncaoGeral::DbCtx{tx, env}, {}, QStringLiteral("ADMIN"), &mensagens};
    leave::CalculoRescisao calculo(amb, {});
    // Works on the rows already stored for March, so the totals in ex can be compared below with
    // those of the term.
    const leave::ExibicaoRescisao ex = calculo.exibir("0000123", "2024", "03");
    const leave::ItensTermo itens = leave::itensTermo(ex.linhas, leave::lerConfiguracaoTermo(tx));
    const report::Report r = leave::reports::TRptTermoRescisao::definicao(*h, itens);
    const report::DataSource linhas = leave::reports::TRptTermoRescisao::linhas(itens);
    // The definition holds the header and totals while linhas supplies the listed rows; layout
    // joins the two, and the same document serves both the PDF and the image below.
    const report::Document doc = report::layout(r, linhas);
    const QStringList pages = pdfPages(doc, QStringLiteral("termo_rescisao.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString& p = pages.front();
    // The order matters as much as the texts. Labels of a row of boxes come before their values,
    // and repeated texts such as CENTRO and FORTALEZA are expected once for the employer and again
    // for the worker.
    const QStringList ordem = {
        "TERMO DE RESCISÃO DE CONTRATO", "Matrícula:", "0000123", "Órgão:", "1-SECRETARIA DE ADMINISTRACAO",
        "Setor:", "1-PESSOAL",
        "01 - CNPJ/CEI", "02 - Razão social/Nome", "12.345.678/0001-95", "CÂMARA MUNICIPAL DE TESTE",
        "03 - Endereço(Logradouro,nº,andar,apartamento)", "04 - Bairro", "RUA DAS FLORES", "CENTRO",
        "05 - Município", "06 - UF", "07 - CEP", "08 - CNAE", "09 - CNPJ/CEI Tomador/Obra", "FORTALEZA", "CE",
        "60.000-000", "8411600",
        "10 - PIS/PASEP", "11 - Nome", "123.45678.90-1", "MARIA DA SILVA",
        "12 - Endereço(Logradouro,nº,andar,apartamento)", "13 - Bairro", "RUA A,12", "CENTRO",
        "14 - Município", "15 - UF", "16 - CEP", "17 - Carteira de trabalho(Nº Série,UF)", "18 - CPF", "FORTALEZA",
        "CE", "60.000-000", "1234567 / 001 / CE", "529.982.247-25",
        "19 - Data de nascimento", "20 - Nome da mãe", "02/01/1980", "JOANA DA SILVA",
        "21 - Remuneração do mês anterior ao Afastamento", "22 - Data de admissão", "23 - Data do aviso Prévio",
        "24 - Data do afastamento", "3.000,00", "10/03/2019", "19/02/2024", "20/03/2024",
        "25 - Causas do afastamento", "26 - Cod. afastamento", "27 - Pensão alimentícia (%)",
        "28 - Categoria do trabalhador", "2 - Dispensa sem Justa Causa.", "J1", "1",
        "Identificação das verbas rescisórias", "Cód.", "Evento", "Ref.", "Proventos", "Descontos",
        "1", "SALARIO BASE", "19d", "1.900,00",
        "2", "AVISO PREVIO", "1", "3.000,00",
        "3", "FERIAS PROPORCIONAIS", "5/12", "1.250,00",
        "4", "FALTAS", "10,00",
        "5", "INSS", "9%", "555,00",
        // The totals of the calculation's screen: the rows listed, which count in the net pay.
        "Base Cálc. Inss:", "4.900,00", "Total de Proventos", "6.160,00",
        "55 Líquido a Receber", "5.605,00", "Total de Descontos", "555,00",
        // The thirteenth's INSS base apart: no thirteenth here.
        "Base Cálc. Inss 13º:", "0,00",
        "56 - Local e data do Recebimento", "57 - Carimbo e assinatura do empregador ou preposto",
        "58 - Assinatura do trabalhador", "59 - Assinatura do responsável legal do trabalhador",
        "60 - Assinatura do trabalhador", "61 - Digital do trabalhador", "62 - Digital do responsável legal",
        "63 - Identificação do órgão homologador", "64 - Recepção pelo banco(data e carimbo)",
        "CÂMARA MUNICIPAL DE TESTE", "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"};
    // An empty result means that nothing is missing; otherwise the whole page text is added to the
    // failure message.
    EXPECT_EQ(reports_fixture::missingInOrder(p, ordem), QString()) << p.toStdString();
    // Ties the term to the calculation, so that the two cannot drift apart: 6160 of credits and,
    // after the 555 of INSS, 5605 net.
    EXPECT_EQ(itens.totalProventos, ex.totais.proventos);
    EXPECT_EQ(itens.liquido, ex.totais.liquido);
    const QImage pagina = report::renderPage(doc, 0, 110);
    EXPECT_FALSE(pagina.isNull());
    // Setting this variable to an existing folder keeps an image of the page for inspection. When
    // it is unset or empty, nothing is written.
    const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT");
    if (!dir.isEmpty())
        pagina.save(dir + "/termo_rescisao_p1.png");
}
