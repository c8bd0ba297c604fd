#include "ChecagemRegistros.h"

#include "data/FuncaoGeral.h"

#include <cstring>
#include <exception>

namespace integration {

namespace {

const QString kDataMinima = QStringLiteral("19300101");

// The record's column by name. A check asks for one column several times in a row (empty?
// in the list? the message with the value): the last column's text is kept, and the record is
// not changed while it is checked. The text is lent, valid until a column is asked again (each
// use takes one column at a time).
struct Leitor
{
    const LerCampo& campo;
    mutable const char* ultima = nullptr;
    mutable QString valor;
    const QString& operator()(const char* coluna) const
    {
        if (coluna != ultima) {
            valor = campo(coluna);
            ultima = coluna;
        }
        return valor;
    }
};

LerCampo doMapa(const RegistroTexto& r)
{
    return [&r](const char* coluna) { return r.value(QLatin1String(coluna)); };
}

// The value's first characters occur in the list (a plain substring test, the list's bytes
// taken as Latin-1 characters).
bool ocorre(const QString& valor, const char* lista, int caracteres = 1)
{
    const QStringView agulha = QStringView(valor).left(caracteres);
    const std::size_t m = std::size_t(agulha.size());
    const std::size_t n = std::strlen(lista);
    for (std::size_t i = 0; i + m <= n; ++i) {
        std::size_t j = 0;
        while (j < m && uchar(lista[i + j]) == agulha[qsizetype(j)].unicode())
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

bool digitoValido(const std::function<bool()>& teste)
{
    try {
        return teste();
    } catch (const std::exception&) {
        return false;   // a non-digit where a digit must be: an invalid value
    }
}

} // namespace

ChecagemAgente checarAgente(const RegistroTexto& r) { return checarAgentePorCampo(doMapa(r)); }

ChecagemAgente checarAgentePorCampo(const LerCampo& campo)
{
    const Leitor v{campo, nullptr, {}};
    ChecagemAgente out;
    QStringList& m = out.mensagens;
    auto vazio = [&](const char* c, const char* msg) {
        if (v(c).isEmpty()) {
            m << QString::fromUtf8(msg);
            return true;
        }
        return false;
    };
    // Empty, else the first character(s) in the list.
    auto lista = [&](const char* c, const char* listaValida, const char* msgVazio, const char* msgInvalido,
                     int caracteres = 1) {
        if (vazio(c, msgVazio))
            return;
        if (!ocorre(v(c), listaValida, caracteres))
            m << QString::fromUtf8(msgInvalido) + v(c);
    };
    auto data = [&](const char* c, const char* msgVazio, const char* msgInvalido, const QString& minima = kDataMinima) {
        if (vazio(c, msgVazio))
            return;
        if (v(c) < minima)
            m << QString::fromUtf8(msgInvalido) + v(c);
    };

    vazio("COD_MUN", "Campo \"Código do município\" em branco");
    vazio("COD_ORG", "Campo \"Código do órgão\" em branco");
    vazio("COD_UND", "Campo \"Código da unidade orçamentária\" em branco");
    if (!vazio("NUM_CPF", "Campo \"CPF\" em branco")) {
        const QString cpf = v("NUM_CPF");
        if (!digitoValido([&] { return FuncaoGeral::VeriCPF(cpf); }))
            m << QStringLiteral("Campo \"CPF\" com valor inválido: ") + cpf;
    }
    lista("FRM_ING", "_C_M_N_T_R_G_E_P_V_S_", "Campo \"Forma de Ingresso\" em branco",
          "Campo \"Forma de ingresso\" com valor inválido:  ");
    lista("COD_VINC", "_J_M_E_L_F_H_I_P_V_S_", "Campo \"Tipo de relação com o serviço público\" em branco",
          "Campo \"Tipo de relação com o serviço público\" com valor inválido : ");
    if (!vazio("NUM_EXP", "Campo \"Número do expediente de nomeação\" em branco") && v("NUM_EXP").contains(QLatin1Char('\'')))
        m << QStringLiteral("Campo \"Número do expediente de nomeação\" com valor inválido: ") + v("NUM_EXP");
    data("DTA_EXP", "Campo \"Data do expediente de nomeação\" em branco",
         "Campo \"Data do expediente de nomeação\" com valor inválido : ");
    lista("TP_EXP", "_A_D_P_C_", "Campo \"Tipo de expediente de nomeação\" em branco.",
          "Campo \"Tipo de expediente de nomeação\" com valor inválido : ");
    lista("TP_ALN", "_J_M_E_F_G_C_", "Campo \"Tipo de amparo legal de nomeação\" em branco.",
          "Campo \"Tipo de amparo legal de nomeação\" com valor inválido: ");
    vazio("NUM_ALN", "Campo \"Número do amparo legal de nomeação\" em branco.");
    data("DTA_ALN", "Campo \"Data do amparo legal de nomeação\" em branco",
         "Campo \"Data do amparo legal de nomeação\" com valor inválido : ");
    data("DTP_ALN", "Campo \"Data da publicação do amparo legal de nomeação\" em branco",
         "Campo \"Data da publicação do amparo legal de nomeação\" com valor inválido : ");
    data("DTA_POS", "Campo \"Data da posse\" em branco", "Campo \"Data da posse\" com valor inválido : ");
    vazio("NR_MAT", "Campo \"Número da Matrícula\" em branco");
    lista("SIT_FUNC", "_1_2_3_", "Campo \"Situação Funcional\" em branco",
          "Campo \"Situação Funcional\" com valor inválido : ");
    lista("REG_JUR", "_E_C_A_P_L_R_", "Campo \"Relação Funcional\" em branco",
          "Campo \"Relação Funcional\" com valor inválido : ");
    lista("REG_PRE", "_G_P_", "Campo \"Regime previdenciário\" em branco",
          "Campo \"Regime previdenciário\" com valor inválido : ");
    if (!vazio("COD_CBO", "Campo \"Código CBO\" em branco"))
        vazio("TP_CAR", "Campo \"Tipo de Cargo\" em branco");
    vazio("CH_SEM", "Campo \"Carga Horária Semanal\" em branco");
    lista("TP_PIS", "_1_2_3_", "Campo \"Tipo de Programa Social\" em branco",
          "Campo \"Tipo de Programa Social\" com valor inválido : ");
    if (v("TP_PIS") != QLatin1String("3")) {
        if (!vazio("COD_PIS", "Campo \"Código do programa social\" em branco com tipo de \"Tipo de Programa Social\" "
                              "com valor diferente de 3")) {
            const QString pis = v("COD_PIS");
            if (!digitoValido([&] { return FuncaoGeral::ValidaPIS(pis); }))
                m << QStringLiteral("Campo \"Código do programa social\" com valor inválido : ") + pis;
        }
    } else {
        out.limparPis = true;
    }
    vazio("NR_RG", "Campo \"Número do RG\" em branco.");
    vazio("ORG_RG", "Campo \"Órgão Expedidor do RG\" em branco.");
    lista("EST_CIVIL", "_1_2_3_4_5_9_", "Campo \"Estado Civil\" em branco.",
          "Campo \"Estado Civil\" com valor inválido : ");
    lista("GR_INS", "_01_02_03_04_05_06_07_08_09_10_11_", "Campo \"Grau de instrução\" em branco.",
          "Campo \"Grau de instrução\" com valor inválido : ", 2);
    lista("COD_SEX", "_1_2_", "Campo \"Código Sexo\" em branco.", "Campo \"Código Sexo\" com valor inválido : ");
    data("DTA_NAS", "Campo \"Data do Nascimento\" em branco.", "Campo \"Data do Nascimento\" com valor inválido : ",
         QStringLiteral("19100101"));
    vazio("NR_DEP", "Campo \"Número de Dependentes\" em branco.");
    vazio("DTA_REF", "Campo \"Data de referência da Documentação\" em branco.");
    return out;
}

QStringList checarItemRemuneracao(const RegistroTexto& r, const ContaCodigoTcm& contar)
{
    return checarItemPorCampo(doMapa(r), contar);
}

QStringList checarItemPorCampo(const LerCampo& campo, const ContaCodigoTcm& contar)
{
    const Leitor v{campo, nullptr, {}};
    QStringList m;
    auto vazio = [&](const char* c, const char* msg) {
        if (v(c).isEmpty()) {
            m << QString::fromUtf8(msg);
            return true;
        }
        return false;
    };
    auto lista = [&](const char* c, const char* listaValida, const char* msgVazio, const char* msgInvalido) {
        if (!vazio(c, msgVazio) && !ocorre(v(c), listaValida))
            m << QString::fromUtf8(msgInvalido) + v(c);
    };
    auto data = [&](const char* c, const char* msgVazio, const char* msgInvalido) {
        if (!vazio(c, msgVazio) && v(c) < kDataMinima)
            m << QString::fromUtf8(msgInvalido) + v(c);
    };

    vazio("COD_MUN", "Campo \"Código do município\" em branco");
    vazio("COD_ITR", "Campo \"Código do item\" em branco");
    const QString codigoTcm = v("COD_ITR").mid(1, 3);
    if (codigoTcm == QLatin1String("000"))
        m << QStringLiteral("Campo \"Código do item\" zerado");
    if (v("COD_ITR") != QLatin1String("000") && contar(codigoTcm) > 1)
        m << QStringLiteral("Campo \"Código do item\" duplicado");
    lista("TP_ITR", "_R_D_", "Campo \"Tipo de item\" em branco", "Campo \"Tipo de item\" com valor inválido : ");
    lista("TP_ALC", "_J_M_E_F_G_C_", "Campo \"Tipo de amparo legal\" em branco",
          " Campo \"Tipo de amparo legal\" com valor inválido : ");
    vazio("NUM_ALC", "Campo \"Número do amparo legal\" em branco");
    data("DTA_ALC", "Campo \"Data do amparo legal\" em branco", "Campo \"Data do amparo legal\" com valor inválido : ");
    data("DTP_ALC", "Campo \"Data da publicação do amparo legal\" em branco",
         "Campo \"Data da publicação do amparo legal\" com valor inválido : ");
    vazio("NUM_NOR", "Campo \"Número da norma\" em branco");
    data("DTA_NOR", "Campo \"Data da norma legal\" em branco", " Campo \"Data da norma legal\" com valor inválido : ");
    return m;
}

} // namespace integration
