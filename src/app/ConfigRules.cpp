#include "app/ConfigRules.h"

#include <initializer_list>

namespace app::config {

namespace {
namespace config_rules_impl {

QStringList textos(std::initializer_list<const char*> itens)
{
    QStringList r;
    for (const char* s : itens)
        r << QString::fromUtf8(s);
    return r;
}

ListaFormula lista(const char* coluna, const char* nome, const char* rotulo, std::initializer_list<const char*> itens,
                   bool soQuandoPreenchido = false)
{
    return {QString::fromLatin1(coluna), QString::fromLatin1(nome), QString::fromUtf8(rotulo), textos(itens),
            soQuandoPreenchido};
}

bool preenchido(const QString& s)
{
    return !s.trimmed().isEmpty();
}

} // namespace config_rules_impl
} // namespace

const QStringList& ufs()
{
    static const QStringList l = config_rules_impl::textos({"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                                            "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                                            "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    return l;
}

const std::vector<ListaFormula>& listasFormulas()
{
    using config_rules_impl::lista;
    static const std::vector<ListaFormula> l{
        lista("SALBASE", "CBBSalBAse", "Salário Base",
              {"01 - Fixado no Cadastro Cargo", "02 - Digitar na Folha", "03 - Fixado por Níveis Salariais"}),
        lista("TERCOFERIAS", "CBBterco", "1/3 de Férias",
              {"01 - Salário do Mês dividido por 3", "02 - Média dos Meses Trabalhados dividida por 3"}),
        lista("FERIASCHAR", "CBBFerias", "Férias",
              {"01 - Remuneração do mês anterior.", "02 - Remuneração do mês atual."}),
        lista("D13_SALARIO", "CBBDecimo", "Décimo Terceiro (Parcela Final)",
              {"01 - Remuneração média anual.",
               "02 - Última Remuneração para Funcionários trabalharam o ano inteiro.",
               "03 - Última Remuneração para todos funcionários.",
               "04 - Última Remuneração proporcional ao meses trabalhados."}),
        lista("ADIANT_DECIMO", "CBBAdicDecimo", "Décimo Terceiro (Adiantamento)",
              {"01 - Remuneração do mês anterior proporcional.", "02 - Percentual da Remuneração do mês atual.",
               "03 - Remuneração do média", "04 - 50% da Remuneração do mês anterior",
               "05 - Última Remuneração proporcional ao meses trabalhados."}),
        lista("DEC_PROPORCIONAL", "CBBDecProp", "Décimo Terceiro Proporcional",
              {"01 - Proporcional do Salário do mês anterior.", "02 - Remuneração média do ano."}),
        lista("SALARIO_FAMILIA", "CBBSF", "Salário Família",
              {"01 - Calcular Número de Dependentes.", "02 - Digitar Número Dependentes.",
               "03 - Calcular com base em todos os vínculos", "04 - Utilizar incidências de INSS e PM"}),
        lista("FALTA", "CBBFaltas", "Faltas",
              {"01 - Quantidade de Faltas por Dias.", "02 - Quantidade de Faltas por Horas.",
               "03 - Perguntar se é por quantidade de horas ou dias."}),
        lista("ADCIONAL_NOTURNO", "CBBADN", "Adicional Noturno",
              {"01 - Adicional Noturno 25 % /H", "02 - Adicional Noturno 20 %./H", "03 - Adicional Noturno 25 %./D",
               "04 - Adicional Noturno 20 %./D", "05 - Adicional Noturno 25 %./C. Horária Diária",
               "06 - Adicional Noturno 20 %./C. Horária Diária", "07 - Adicional Noturno 50 %./H"}),
        lista("ABAT_IRRF", "CBBAbatIRRF", "Abatimento de IRRF",
              {"01 - Valor Informado", "02 - Valor do IRRF da folha normal.", "03 - Valor do IRRF da folha anterior.",
               ""},
              true),
        lista("LIC_MATERNIDADE", "CBBLicMat", "Licença Maternidade",
              {"01 - Digitar na folha", "02 - Calcular baseado na remuneração anterior ao afastamento."}),
        lista("AUX_DOENCA", "CBBAuxDoenca", "Auxílio Doença",
              {"01 - Digitar na Folha", "02 - Calcular baseado na remuneração anterior ao afastamento."}),
        lista("TIPOBASE_OUTRA", "CBBOutraBase", "Tipo Base (Outra)",
              {"01 - Remuneração do mês anterior.", "02 - Salário base do mês anterior."}, true),
    };
    return l;
}

const ListaFormula& listaModoMatricula()
{
    static const ListaFormula l = config_rules_impl::lista(
        "GER_MATRICULA", "CBBMODMATR", "Modo de Geração da Matrícula",
        {"01 - Módulo 6 com dígito Verificador", "02 - Sequencial Simples"});
    return l;
}

QString codigoDoItem(const QString& texto)
{
    return texto.left(2);
}

int indiceDoCodigo(const QString& codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    return ok && n >= 1 ? n - 1 : -1;
}

const std::vector<ItemMes>& mesesRecadastramento()
{
    static const std::vector<ItemMes> l = [] {
        const QStringList nomes = config_rules_impl::textos({"Janeiro", "Fevereiro", "Março", "Abril", "Maio",
                                                             "Junho", "Julho", "Agosto", "Setembro", "Outubro",
                                                             "Novembro", "Dezembro"});
        std::vector<ItemMes> r{{QString(), QString()}};
        for (int i = 0; i < nomes.size(); ++i) {
            const QString valor = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            r.push_back({valor + QStringLiteral(" - ") + nomes[i], valor});
        }
        return r;
    }();
    return l;
}

const QStringList& modelosContracheque()
{
    static const QStringList l = config_rules_impl::textos(
        {"Modelo 1", "Modelo 2", "Modelo 3", "Modelo 4", "Modelo 5", "Modelo 6", ""});
    return l;
}

PaginasEstado paginasDoEstado(const QString& ufTexto, const PaginasEstado& atual)
{
    const QString uf = ufTexto.trimmed().toUpper();
    PaginasEstado p = atual;
    if (uf == QLatin1String("CE")) {
        p.simTcmCe = true;
        p.sagresPi = p.sagresPb = false;
    } else if (uf == QLatin1String("PI")) {
        p.sagresPi = true;
        p.simTcmCe = p.sagresPb = false;
    } else if (uf == QLatin1String("PB")) {
        p.sagresPb = true;
        p.simTcmCe = p.sagresPi = false;
    } else if (uf == QLatin1String("PA") || uf == QLatin1String("RN")) {
        p.simTcmCe = p.sagresPi = p.sagresPb = false;
    }
    p.econtasPa = uf == QLatin1String("PA");
    p.siaiRn = uf == QLatin1String("RN");
    return p;
}

PaginasEstado paginasAoAbrir(const QString& ufTexto)
{
    // At opening every state page follows the state alone.
    const QString uf = ufTexto.trimmed().toUpper();
    PaginasEstado p;
    p.simTcmCe = uf == QLatin1String("CE");
    p.sagresPi = uf == QLatin1String("PI");
    p.sagresPb = uf == QLatin1String("PB");
    p.econtasPa = uf == QLatin1String("PA");
    p.siaiRn = uf == QLatin1String("RN");
    p.sagresPe = uf == QLatin1String("PE");
    return p;
}

std::optional<Recusa> verificarAntesDeGravar(const DadosGravacao& d)
{
    using config_rules_impl::preenchido;
    const QString uf = d.uf.trimmed().toUpper();
    if (!ufs().contains(uf))
        return Recusa{kMsgUfVazia, FormaAviso::Atencao};
    if (preenchido(d.mesSf1) && preenchido(d.mesSf2)) {
        // The interval is the second month minus the first, not a distance.
        const int m1 = d.mesSf1.trimmed().toInt();
        const int m2 = d.mesSf2.trimmed().toInt();
        if (m2 - m1 != 6)
            return Recusa{kMsgMesesSalarioFamilia, FormaAviso::Atencao};
    }
    if (uf == QLatin1String("PI")) {
        if (!d.temUnidadeGestoraPi)
            return Recusa{kMsgUgestoraPi, FormaAviso::Atencao};
        if (!preenchido(d.codMun))
            return Recusa{kMsgMunicipioPi, FormaAviso::Atencao};
    }
    if (!percentualMargem(d.margemConsignada))
        return Recusa{kMsgMargemInvalida, FormaAviso::Atencao};
    return std::nullopt;
}

std::optional<Recusa> verificarAssinaturas(const DadosGravacao& d)
{
    using config_rules_impl::preenchido;
    const auto completa = [&](int i) { return preenchido(d.assinaturas[i]) && preenchido(d.cargos[i]); };
    const auto alguma = [&](int i) { return preenchido(d.assinaturas[i]) || preenchido(d.cargos[i]); };
    if (alguma(2) && !completa(1))
        return Recusa{kMsgAssinatura2, FormaAviso::Mensagem};
    if (alguma(1) && !completa(0))
        return Recusa{kMsgAssinatura1, FormaAviso::Mensagem};
    return std::nullopt;
}

std::optional<sys::Currency> percentualMargem(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return sys::Currency();
    const std::optional<sys::Currency> v = sys::Currency::parse(texto);
    if (!v || *v < sys::Currency() || *v > sys::Currency::fromUnits(100))
        return std::nullopt;
    return v->roundedTo(2);
}

bool veriCPF(const QString& dado)
{
    if (dado.isEmpty())
        return true;
    if (dado.size() != 11)
        return false;
    int d[11];
    for (int i = 0; i < 11; ++i) {
        const QChar c = dado[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        d[i] = c.unicode() - '0';
    }
    if (dado == QString(11, dado[0]))
        return false;
    const auto digito = [](int soma) {
        const int resto = soma % 11;
        return resto < 2 ? 0 : 11 - resto;
    };
    int soma = 0;
    for (int i = 0; i < 9; ++i)
        soma += d[i] * (10 - i);
    const int dv1 = digito(soma);
    soma = 0;
    for (int i = 0; i < 9; ++i)
        soma += d[i] * (11 - i);
    soma += dv1 * 2;
    const int dv2 = digito(soma);
    return d[9] == dv1 && d[10] == dv2;
}

} // namespace app::config
