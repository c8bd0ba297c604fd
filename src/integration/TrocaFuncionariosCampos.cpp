#include "integration/ImportaPonto.h"
#include "integration/TrocaFuncionarios.h"
#include "platform/dataset/ClientDataset.h"

// The field tables of the exchange files, apart from their writers: the
// readers (and their fuzz tests) need only these and the packet layer.

namespace integration::troca {

namespace {

using K = ds::FieldKind;
constexpr Origem P = Origem::Pessoa;
constexpr Origem V = Origem::Vinculo;
constexpr Origem N = Origem::Nenhuma;

Campo campoTxt(const char* n, int w, const char* r, Origem o) { return {n, K::Text, w, 0, r, o}; }
Campo campoDat(const char* n, const char* r, Origem o) { return {n, K::Date, 0, 0, r, o}; }
Campo campoDth(const char* n, const char* r, Origem o) { return {n, K::Timestamp, 0, 0, r, o}; }
Campo campoI2(const char* n, const char* r, Origem o) { return {n, K::Integer, 2, 0, r, o}; }
Campo campoI4(const char* n, const char* r, Origem o) { return {n, K::Integer, 4, 0, r, o}; }
Campo campoDec(const char* n, const char* r, Origem o) { return {n, K::Numeric, 0, 2, r, o}; }

} // namespace

const std::vector<Campo>& camposFuncionario()
{
    static const std::vector<Campo> c = {
        txt("NOME", 50, "Nome", P),
        dth("DATAREG", "Data do Registro", P),
        dat("DATANASC", "Data de Nascimento", P),
        txt("ANOADIMISS", 4, "Ano Preimeiro emprego", P),
        txt("CPF", 15, nullptr, P),
        i2("DEPENDENTE", "Dependente", P),
        dat("DAT_DESLIGA", "Data do Desligamento", P),
        txt("COD_DESLIGA", 2, nullptr, P),
        txt("RUA", 30, "Logradouro", P),
        txt("NRUA", 5, "Número", P),
        txt("COMPLEMENTO", 20, "Complemento", P),
        txt("BAIRRO", 25, "Bairro", P),
        txt("CEP", 9, nullptr, P),
        txt("UF", 2, nullptr, P),
        txt("CIDADE", 20, "Cidade de Residência", P),
        txt("TELEFONE1", 15, "Telefone 1", P),
        txt("TELEFONE2", 15, "Telefone 2", P),
        txt("COD_IBGE", 8, "Cidade de Residência", P),
        txt("GRAU_INSTRUCAO", 30, "Grau de Instrução", P),
        txt("RG", 20, nullptr, P),
        txt("ORG_EMISSOR", 6, "Orgâo Emisso do RG", P),
        txt("ALTERA", 1, nullptr, P),
        txt("CTPS", 7, nullptr, P),
        txt("SERIE_CTPS", 5, "Série CTPS", P),
        txt("PIS_PASEP", 11, "PIS/PASEP", P),
        txt("T_ELEITOR", 20, "Título de Eleitor", P),
        txt("ESTADO_CIVIL", 30, "Estado Civil", P),
        txt("SEXO", 1, "Sexo", P),
        txt("MAE", 100, "Mãe", P),
        txt("PAI", 100, "Pai", P),
        txt("CD_NATURALIDADE", 8, "Naturalidade", P),
        txt("NACIONALIDADE", 30, "Nacionalidade", P),
        txt("CAPCIVIL", 30, nullptr, P),
        txt("ALVARA_16ANOS", 1, "Alvará", P),
        txt("POREM", 15, "Codigo do Conselho", P),
        txt("ZONA_ELEITORAL", 3, "Zona Eleitoral", P),
        txt("SECAO_ELEITORAL", 3, "Seção Eleitoral", P),
        txt("RG_UFORGEMIS", 2, "UF RG", P),
        txt("CID_NASC_ESTRANGEIRO", 60, nullptr, P),
        txt("PAIS_ESTRANGEIRO", 60, nullptr, P),
        i2("ID_CURSO", nullptr, P),
        i2("ID_ESPECIALIZACAO", nullptr, P),
        txt("RACA_COR", 1, nullptr, P),
        txt("RELIGIAO_CULTO", 1, nullptr, P),
        txt("RELIGIAO_CULTO_OUTRO", 30, nullptr, P),
        txt("SIT_IMOVEL", 1, nullptr, N),
        txt("SIT_IMOVEL_OUTROS", 30, nullptr, N),
        txt("EMAIL", 60, nullptr, P),
        txt("TIPO_PIS_PASEP", 1, nullptr, P),
        txt("CAMINHO_FOTO", 500, nullptr, N),
        txt("UF_CTPS", 2, "UF CTPS", P),
        dat("DATA_EMISS_CTPS", nullptr, P),
        dat("DATA_EMISS_RG", "Data da Emissão do RG", P),
        i4("CARGO", "Cargo", V),
        dec("INSS_OUTRO", "INSS Outro Local", V),
        i4("FUNCAO", "Função", V),
        i4("HORAS_TRAB", "Carga Horária Mensal", V),
        txt("NIVEL", 1, "Nível", V),
        txt("BANCO", 3, "Banco", V),
        txt("AGENCIA", 5, "Agência", V),
        i4("VINCULO", "Vínculo", V),
        txt("CONTA", 12, "Conta", V),
        txt("PROCESSA", 1, "Processa", V),
        txt("AGENT_NOCIV", 2, "Agente Nocivo", V),
        dat("DAT_ADMISS", "Admissão", V),
        i4("FONTE", "Fonte", V),
        txt("DEDUZIR_INNS_OUTROVINC", 1, nullptr, V),
        txt("DEDUZIR_IR_OUTROVINC", 1, "Deduzir IR Outro Vínculo", V),
        txt("IRRF_BRUTO_2VINCULOS", 1, "IRRF Bruto Outro Vínculo", V),
        txt("INSS_BRUTO_2VINCULOS", 1, "Inss Bruto Outros Vinculos", V),
        txt("INO_TETO_MAX", 1, "Teto Máximo", V),
        txt("INFSEFIP", 1, nullptr, V),
        txt("COD_DESLIG", 2, "Código do Desligamento", N),
        dth("DATA_DESLIG", nullptr, N),
        i4("HORA_SEM", "Horas Semanais", N),
        txt("ATIVO", 1, "Ativo", N),
        txt("CONTRA_CHEQUE", 1, "Contra-Cheque", N),
        txt("PIRRF", 1, "Insento IRRF", N),
        txt("PINSS", 1, "Isento INSS", N),
        i4("ORGAO", "Orgão", N),
        dat("ANUENIO", "Inicio Anuênio", N),
        dat("ANUENIOFIM", "Fim Anuênio", N),
        txt("APOSENTADO", 1, "Aposentado", N),
        txt("MOTIV_AFAST", 30, "Motivo do Afastamento", N),
        i4("CD_NIVSAL", "Cód. Nivel Salarial", N),
        dec("SALARIO_BASE", "Salario Base", N),
        i2("ID_HORARIO", nullptr, N),
        txt("COD_ADM", 2, "Cod. Admissão", N),
        txt("FIXAR_BASE_PM", 1, "Fixar Base Previdência Municipal", N),
        dec("BASE_PM", "Base Previdência Municipal", N),
        txt("SAL_PROP_CH", 1, "Salário Prop. CH", N),
        txt("MATRICULA", 8, nullptr, Origem::Matricula),
    };
    return c;
}

const std::vector<Campo>& camposOutros()
{
    static const std::vector<Campo> c = {
        txt("NOME", 50, nullptr, N),
        dat("DATAREG", nullptr, N),
        dat("DATANASC", nullptr, N),
        txt("ANOADIMISS", 4, nullptr, N),
        txt("CPF", 15, nullptr, N),
        txt("DEPENDENTE", 2, nullptr, N),
        dat("DAT_DESLIGA", nullptr, N),
        txt("COD_DESLIGA", 2, nullptr, N),
        txt("RUA", 30, nullptr, N),
        txt("NRUA", 5, nullptr, N),
        txt("COMPLEMENTO", 20, nullptr, N),
        txt("BAIRRO", 25, nullptr, N),
        txt("CEP", 9, nullptr, N),
        txt("UF", 2, nullptr, N),
        txt("CIDADE", 20, nullptr, N),
        txt("TELEFONE1", 15, nullptr, N),
        txt("TELEFONE2", 15, nullptr, N),
        txt("COD_IBGE", 8, nullptr, N),
        txt("GRAU_INSTRUCAO", 30, nullptr, N),
        txt("RG", 20, nullptr, N),
        txt("ORG_EMISSOR", 6, nullptr, N),
        txt("ALTERA", 1, nullptr, N),
        txt("CTPS", 7, nullptr, N),
        txt("SERIE_CTPS", 5, nullptr, N),
        txt("PIS_PASEP", 11, nullptr, N),
        txt("ESTADO_CIVIL", 30, nullptr, N),
        txt("SEXO", 1, nullptr, N),
        txt("MAE", 50, nullptr, N),
        txt("PAI", 50, nullptr, N),
        txt("T_ELEITOR", 20, nullptr, N),
        txt("CD_NATURALIDADE", 8, nullptr, N),
        txt("NACIONALIDADE", 30, nullptr, N),
        txt("CAPCIVIL", 30, nullptr, N),
        txt("ALVARA_16ANOS", 1, nullptr, N),
        txt("POREM", 6, nullptr, N),
        txt("ZONA_ELEITORAL", 3, nullptr, N),
        txt("SECAO_ELEITORAL", 3, nullptr, N),
        txt("RG_UFORGEMIS", 2, nullptr, N),
        txt("PAIS_ESTRANGEIRO", 60, nullptr, N),
        i2("ID_CURSO", nullptr, N),
        i2("ID_ESPECIALIZACAO", nullptr, N),
        txt("RACA_COR", 1, nullptr, N),
        txt("RELIGIAO_CULTO", 1, nullptr, N),
        txt("RELIGIAO_CULTO_OUTRO", 30, nullptr, N),
        txt("SIT_IMOVEL", 1, nullptr, N),
        txt("SIT_IMOVEL_OUTROS", 30, nullptr, N),
        txt("EMAIL", 60, nullptr, N),
        txt("TIPO_PIS_PASEP", 1, nullptr, N),
        txt("CAMINHO_FOTO", 500, nullptr, N),
        txt("UF_CTPS", 2, nullptr, N),
        dat("DATA_EMISS_CTPS", nullptr, N),
        dat("DATA_EMISS_RG", nullptr, N),
        i4("FUNCAO", nullptr, N),
        i4("HORAS_TRAB", nullptr, N),
        txt("NIVEL", 1, nullptr, N),
        txt("BANCO", 3, nullptr, N),
        txt("AGENCIA", 5, nullptr, N),
        i4("VINCULO", nullptr, N),
        txt("CONTA", 12, nullptr, N),
        txt("PROCESSA", 1, nullptr, N),
        txt("AGENT_NOCIV", 2, nullptr, N),
        dat("DAT_ADMISS", nullptr, N),
        i4("FONTE", nullptr, N),
        txt("COD_DESLIG", 2, nullptr, N),
        dat("DATA_DESLIG", nullptr, N),
        i4("HORA_SEM", nullptr, N),
        txt("ATIVO", 1, nullptr, N),
        txt("CONTRA_CHEQUE", 1, nullptr, N),
        i4("ORGAO", nullptr, N),
        txt("MOTIV_AFAST", 30, nullptr, N),
        i4("CD_NIVSAL", nullptr, N),
        txt("COD_ADM", 2, nullptr, N),
        txt("MATRICULA", 8, nullptr, N),
        i4("CD_CARGO", nullptr, N),
        txt("CARGO", 70, nullptr, N),
    };
    return c;
}

const std::vector<Campo>& camposValores()
{
    static const std::vector<Campo> c = {
        // Registrations are 8 wide in the register: kept whole.
        txt("MATRICULA", 8, nullptr, N),
        txt("NOME_SEG", 60, nullptr, N),
        txt("ANO", 4, nullptr, N),
        txt("MES", 2, nullptr, N),
        {"REM_CONTR", K::Numeric, 0, 4, nullptr, N},
        {"VL_CONTR", K::Numeric, 0, 4, nullptr, N},
        {"VL_PATRONAL", K::Numeric, 0, 4, nullptr, N},
        {"VLR_CUSTO_ESP", K::Float, 0, 0, nullptr, N},
        i4("CD_FONTE", nullptr, N),
        txt("NOME_FONTE", 60, nullptr, N),
        i4("CD_ORGAO", nullptr, N),
    };
    return c;
}

void preparar(ds::ClientDataset& lista, const std::vector<Campo>& campos)
{
    lista.close();
    lista.removeDeclaredFields();
    for (const Campo& c : campos) {
        ds::FieldDef d;
        d.name = QString::fromLatin1(c.nome);
        d.label = c.rotulo ? QString::fromUtf8(c.rotulo) : QString();
        d.kind = c.tipo;
        d.size = c.tamanho;
        d.scale = c.escala;
        lista.addField(d);
    }
    lista.createDataset();
}

} // namespace integration::troca

namespace integration {

const std::vector<troca::Campo>& camposPonto()
{
    using K = ds::FieldKind;
    static const std::vector<troca::Campo> c = {
        {"MATRICULA", K::Text, 7, 0, nullptr, troca::Origem::Nenhuma},
        {"NOME", K::Text, 60, 0, nullptr, troca::Origem::Nenhuma},
        {"CARGA_HORARIA", K::Float, 0, 0, nullptr, troca::Origem::Nenhuma},
        {"HORAS_TRABALHADAS", K::Float, 0, 0, nullptr, troca::Origem::Nenhuma},
        {"ADIC_NOTURNO", K::Float, 0, 0, nullptr, troca::Origem::Nenhuma},
        {"SALDO", K::Float, 0, 0, nullptr, troca::Origem::Nenhuma},
        {"SALDO_DIAS", K::Float, 0, 0, nullptr, troca::Origem::Nenhuma},
    };
    return c;
}

} // namespace integration
