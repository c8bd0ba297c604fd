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
        campoTxt("NOME", 50, "Nome", P),
        campoDth("DATAREG", "Data do Registro", P),
        campoDat("DATANASC", "Data de Nascimento", P),
        campoTxt("ANOADIMISS", 4, "Ano Primeiro emprego", P),
        campoTxt("CPF", 15, nullptr, P),
        campoI2("DEPENDENTE", "Dependente", P),
        campoDat("DAT_DESLIGA", "Data do Desligamento", P),
        campoTxt("COD_DESLIGA", 2, nullptr, P),
        campoTxt("RUA", 30, "Logradouro", P),
        campoTxt("NRUA", 5, "Número", P),
        campoTxt("COMPLEMENTO", 20, "Complemento", P),
        campoTxt("BAIRRO", 25, "Bairro", P),
        campoTxt("CEP", 9, nullptr, P),
        campoTxt("UF", 2, nullptr, P),
        campoTxt("CIDADE", 20, "Cidade de Residência", P),
        campoTxt("TELEFONE1", 15, "Telefone 1", P),
        campoTxt("TELEFONE2", 15, "Telefone 2", P),
        campoTxt("COD_IBGE", 8, "Cidade de Residência", P),
        campoTxt("GRAU_INSTRUCAO", 30, "Grau de Instrução", P),
        campoTxt("RG", 20, nullptr, P),
        campoTxt("ORG_EMISSOR", 6, "Órgão Emissor do RG", P),
        campoTxt("ALTERA", 1, nullptr, P),
        campoTxt("CTPS", 7, nullptr, P),
        campoTxt("SERIE_CTPS", 5, "Série CTPS", P),
        campoTxt("PIS_PASEP", 11, "PIS/PASEP", P),
        campoTxt("T_ELEITOR", 20, "Título de Eleitor", P),
        campoTxt("ESTADO_CIVIL", 30, "Estado Civil", P),
        campoTxt("SEXO", 1, "Sexo", P),
        campoTxt("MAE", 100, "Mãe", P),
        campoTxt("PAI", 100, "Pai", P),
        campoTxt("CD_NATURALIDADE", 8, "Naturalidade", P),
        campoTxt("NACIONALIDADE", 30, "Nacionalidade", P),
        campoTxt("CAPCIVIL", 30, nullptr, P),
        campoTxt("ALVARA_16ANOS", 1, "Alvará", P),
        campoTxt("POREM", 15, "Código do Conselho", P),
        campoTxt("ZONA_ELEITORAL", 3, "Zona Eleitoral", P),
        campoTxt("SECAO_ELEITORAL", 3, "Seção Eleitoral", P),
        campoTxt("RG_UFORGEMIS", 2, "UF RG", P),
        campoTxt("CID_NASC_ESTRANGEIRO", 60, nullptr, P),
        campoTxt("PAIS_ESTRANGEIRO", 60, nullptr, P),
        campoI2("ID_CURSO", nullptr, P),
        campoI2("ID_ESPECIALIZACAO", nullptr, P),
        campoTxt("RACA_COR", 1, nullptr, P),
        campoTxt("RELIGIAO_CULTO", 1, nullptr, P),
        campoTxt("RELIGIAO_CULTO_OUTRO", 30, nullptr, P),
        campoTxt("SIT_IMOVEL", 1, nullptr, N),
        campoTxt("SIT_IMOVEL_OUTROS", 30, nullptr, N),
        campoTxt("EMAIL", 60, nullptr, P),
        campoTxt("TIPO_PIS_PASEP", 1, nullptr, P),
        campoTxt("CAMINHO_FOTO", 500, nullptr, N),
        campoTxt("UF_CTPS", 2, "UF CTPS", P),
        campoDat("DATA_EMISS_CTPS", nullptr, P),
        campoDat("DATA_EMISS_RG", "Data da Emissão do RG", P),
        campoI4("CARGO", "Cargo", V),
        campoDec("INSS_OUTRO", "INSS Outro Local", V),
        campoI4("FUNCAO", "Função", V),
        campoI4("HORAS_TRAB", "Carga Horária Mensal", V),
        campoTxt("NIVEL", 1, "Nível", V),
        campoTxt("BANCO", 3, "Banco", V),
        campoTxt("AGENCIA", 5, "Agência", V),
        campoI4("VINCULO", "Vínculo", V),
        campoTxt("CONTA", 12, "Conta", V),
        campoTxt("PROCESSA", 1, "Processa", V),
        campoTxt("AGENT_NOCIV", 2, "Agente Nocivo", V),
        campoDat("DAT_ADMISS", "Admissão", V),
        campoI4("FONTE", "Fonte", V),
        campoTxt("DEDUZIR_INNS_OUTROVINC", 1, nullptr, V),
        campoTxt("DEDUZIR_IR_OUTROVINC", 1, "Deduzir IR Outro Vínculo", V),
        campoTxt("IRRF_BRUTO_2VINCULOS", 1, "IRRF Bruto Outro Vínculo", V),
        campoTxt("INSS_BRUTO_2VINCULOS", 1, "Inss Bruto Outros Vínculos", V),
        campoTxt("INO_TETO_MAX", 1, "Teto Máximo", V),
        campoTxt("INFSEFIP", 1, nullptr, V),
        campoTxt("COD_DESLIG", 2, "Código do Desligamento", N),
        campoDth("DATA_DESLIG", nullptr, N),
        campoI4("HORA_SEM", "Horas Semanais", N),
        campoTxt("ATIVO", 1, "Ativo", N),
        campoTxt("CONTRA_CHEQUE", 1, "Contra-Cheque", N),
        campoTxt("PIRRF", 1, "Isento IRRF", N),
        campoTxt("PINSS", 1, "Isento INSS", N),
        campoI4("ORGAO", "Órgão", N),
        campoDat("ANUENIO", "Início Anuênio", N),
        campoDat("ANUENIOFIM", "Fim Anuênio", N),
        campoTxt("APOSENTADO", 1, "Aposentado", N),
        campoTxt("MOTIV_AFAST", 30, "Motivo do Afastamento", N),
        campoI4("CD_NIVSAL", "Cód. Nível Salarial", N),
        campoDec("SALARIO_BASE", "Salário Base", N),
        campoI2("ID_HORARIO", nullptr, N),
        campoTxt("COD_ADM", 2, "Cod. Admissão", N),
        campoTxt("FIXAR_BASE_PM", 1, "Fixar Base Previdência Municipal", N),
        campoDec("BASE_PM", "Base Previdência Municipal", N),
        campoTxt("SAL_PROP_CH", 1, "Salário Prop. CH", N),
        campoTxt("MATRICULA", 8, nullptr, Origem::Matricula),
    };
    return c;
}

const std::vector<Campo>& camposOutros()
{
    static const std::vector<Campo> c = {
        campoTxt("NOME", 50, nullptr, N),
        campoDat("DATAREG", nullptr, N),
        campoDat("DATANASC", nullptr, N),
        campoTxt("ANOADIMISS", 4, nullptr, N),
        campoTxt("CPF", 15, nullptr, N),
        campoTxt("DEPENDENTE", 2, nullptr, N),
        campoDat("DAT_DESLIGA", nullptr, N),
        campoTxt("COD_DESLIGA", 2, nullptr, N),
        campoTxt("RUA", 30, nullptr, N),
        campoTxt("NRUA", 5, nullptr, N),
        campoTxt("COMPLEMENTO", 20, nullptr, N),
        campoTxt("BAIRRO", 25, nullptr, N),
        campoTxt("CEP", 9, nullptr, N),
        campoTxt("UF", 2, nullptr, N),
        campoTxt("CIDADE", 20, nullptr, N),
        campoTxt("TELEFONE1", 15, nullptr, N),
        campoTxt("TELEFONE2", 15, nullptr, N),
        campoTxt("COD_IBGE", 8, nullptr, N),
        campoTxt("GRAU_INSTRUCAO", 30, nullptr, N),
        campoTxt("RG", 20, nullptr, N),
        campoTxt("ORG_EMISSOR", 6, nullptr, N),
        campoTxt("ALTERA", 1, nullptr, N),
        campoTxt("CTPS", 7, nullptr, N),
        campoTxt("SERIE_CTPS", 5, nullptr, N),
        campoTxt("PIS_PASEP", 11, nullptr, N),
        campoTxt("ESTADO_CIVIL", 30, nullptr, N),
        campoTxt("SEXO", 1, nullptr, N),
        campoTxt("MAE", 50, nullptr, N),
        campoTxt("PAI", 50, nullptr, N),
        campoTxt("T_ELEITOR", 20, nullptr, N),
        campoTxt("CD_NATURALIDADE", 8, nullptr, N),
        campoTxt("NACIONALIDADE", 30, nullptr, N),
        campoTxt("CAPCIVIL", 30, nullptr, N),
        campoTxt("ALVARA_16ANOS", 1, nullptr, N),
        campoTxt("POREM", 6, nullptr, N),
        campoTxt("ZONA_ELEITORAL", 3, nullptr, N),
        campoTxt("SECAO_ELEITORAL", 3, nullptr, N),
        campoTxt("RG_UFORGEMIS", 2, nullptr, N),
        campoTxt("PAIS_ESTRANGEIRO", 60, nullptr, N),
        campoI2("ID_CURSO", nullptr, N),
        campoI2("ID_ESPECIALIZACAO", nullptr, N),
        campoTxt("RACA_COR", 1, nullptr, N),
        campoTxt("RELIGIAO_CULTO", 1, nullptr, N),
        campoTxt("RELIGIAO_CULTO_OUTRO", 30, nullptr, N),
        campoTxt("SIT_IMOVEL", 1, nullptr, N),
        campoTxt("SIT_IMOVEL_OUTROS", 30, nullptr, N),
        campoTxt("EMAIL", 60, nullptr, N),
        campoTxt("TIPO_PIS_PASEP", 1, nullptr, N),
        campoTxt("CAMINHO_FOTO", 500, nullptr, N),
        campoTxt("UF_CTPS", 2, nullptr, N),
        campoDat("DATA_EMISS_CTPS", nullptr, N),
        campoDat("DATA_EMISS_RG", nullptr, N),
        campoI4("FUNCAO", nullptr, N),
        campoI4("HORAS_TRAB", nullptr, N),
        campoTxt("NIVEL", 1, nullptr, N),
        campoTxt("BANCO", 3, nullptr, N),
        campoTxt("AGENCIA", 5, nullptr, N),
        campoI4("VINCULO", nullptr, N),
        campoTxt("CONTA", 12, nullptr, N),
        campoTxt("PROCESSA", 1, nullptr, N),
        campoTxt("AGENT_NOCIV", 2, nullptr, N),
        campoDat("DAT_ADMISS", nullptr, N),
        campoI4("FONTE", nullptr, N),
        campoTxt("COD_DESLIG", 2, nullptr, N),
        campoDat("DATA_DESLIG", nullptr, N),
        campoI4("HORA_SEM", nullptr, N),
        campoTxt("ATIVO", 1, nullptr, N),
        campoTxt("CONTRA_CHEQUE", 1, nullptr, N),
        campoI4("ORGAO", nullptr, N),
        campoTxt("MOTIV_AFAST", 30, nullptr, N),
        campoI4("CD_NIVSAL", nullptr, N),
        campoTxt("COD_ADM", 2, nullptr, N),
        campoTxt("MATRICULA", 8, nullptr, N),
        campoI4("CD_CARGO", nullptr, N),
        campoTxt("CARGO", 70, nullptr, N),
    };
    return c;
}

const std::vector<Campo>& camposValores()
{
    static const std::vector<Campo> c = {
        // Registrations are 8 wide in the register: kept whole.
        campoTxt("MATRICULA", 8, nullptr, N),
        campoTxt("NOME_SEG", 60, nullptr, N),
        campoTxt("ANO", 4, nullptr, N),
        campoTxt("MES", 2, nullptr, N),
        {"REM_CONTR", K::Numeric, 0, 4, nullptr, N},
        {"VL_CONTR", K::Numeric, 0, 4, nullptr, N},
        {"VL_PATRONAL", K::Numeric, 0, 4, nullptr, N},
        {"VLR_CUSTO_ESP", K::Float, 0, 0, nullptr, N},
        campoI4("CD_FONTE", nullptr, N),
        campoTxt("NOME_FONTE", 60, nullptr, N),
        campoI4("CD_ORGAO", nullptr, N),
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
