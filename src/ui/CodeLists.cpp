/*
 * Turns a picker key into the list to show, and the chosen entry into name and value pairs for the
 * calling form. For a fixed table, lista() supplies the entries and devolucaoFixa() later cuts the
 * code out of the chosen text by position, so the layout of those texts matters. For bank
 * accounts, lista() gives only the bank; entradaConta() shapes each account row, and
 * devolucaoConta() hands back the parts kept beside the text, chosen by bank and sometimes by
 * form. The fixed tables are built on first use and then shared by reference.
 */
#include "ui/CodeLists.h"

#include "data/AgenciaConta.h"
#include "data/CausasDesligamento.h"
#include "data/FuncaoGeral.h"

#include <initializer_list>

namespace ui::codelists {

namespace {
namespace code_lists_impl {

QStringList textos(std::initializer_list<const char*> itens)
{
    QStringList r;
    r.reserve(int(itens.size()));
    for (const char* s : itens)
        r << QString::fromUtf8(s);
    return r;
}

// Column left to right, then the right column: code and caption.
QStringList categorias()
{
    static const char* const pares[][2] = {
        {"SB", "Salário Base"},
        {"PD", "Proventos e despesas simples"},
        {"AN", "Adicional Noturno"},
        {"HE", "Hora Extra 50%"},
        {"HS", "Hora Extra 75%"},
        {"HC", "Hora Extra 100%"},
        {"HD", "Hora Extra p/Dia 50%"},
        {"AE", "Anuênio"},
        {"QE", "Quinquênio"},
        {"DS", "13º Salário"},
        {"DT", "Desc. Adiant. 13º Salário"},
        {"LM", "Licença Maternidade"},
        {"SF", "Salário Família"},
        {"FE", "Férias"},
        {"UT", "1/3 de Férias"},
        {"AP", "Abono Pecuniário"},
        {"FA", "Falta"},
        {"CS", "Complemento Salarial"},
        {"GR", "Gratificação"},
        {"PM", "Previdência Municipal"},
        {"IN", "INSS"},
        {"IR", "IRRF"},
        {"AI", "Abatimento IRRF"},
        {"AV", "Aviso Prévio"},
        {"FP", "Férias Proporcionais"},
        {"TP", "Terço Proporcional"},
        {"DI", "13º Salário Indenizado"},
        {"DP", "13º Salário Proporcional"},
        {"FI", "Férias Indenizadas"},
        {"SD", "Saldo Salário"},
        {"ID", "INSS 13º"},
        {"RD", "IRRF 13º"},
        {"AS", "Adiantamento de Salário"},
        {"DF", "Desc. Adiantamento de Férias"},
        {"XD", "Auxílio Doença"},
        {"SC", "Suplementação de Carga Horária"},
        {"SP", "Sexta Parte"},
        {"DA", "Desc. de adiantamento de salário"},
        {"EC", "Empréstimo Consignado"},
        {"HA", "Horas de sobre-aviso"},
        {"TR", "Triênio"},
        {"HL", "Horas Aula"},
        {"PS", "Previdência Municipal 13º Salário"},
        {"LP", "Licença Maternidade Municipal"},
        {"HP", "Horas Especiais"},
        {"DE", "Duênio"},
    };
    QStringList r;
    // Joins code and caption into one entry, so {"SB", "Salário Base"} becomes "SB - Salário
    // Base". Codes here are letters, and devolucaoFixa() hands this entry back whole, not cut to
    // its code.
    for (const auto& p : pares)
        r << QString::fromUtf8(p[0]) + QStringLiteral(" - ") + QString::fromUtf8(p[1]);
    return r;
}

// A text shorter than n comes back whole, without padding; devolucaoConta() uses this to hold
// descriptions to 30 characters.
QString esquerda(const QString& texto, int n)
{
    return texto.left(n);
}

} // namespace code_lists_impl
} // namespace

const QStringList& tiposServico()
{
    // The local static is filled on the first call and lives until the program ends, so callers
    // may keep the reference. Each entry must start with its two-digit code, since devolucaoFixa()
    // takes characters 1 and 2.
    static const QStringList l = code_lists_impl::textos({
        "01 - Cobrança",
        "02 - Cobrança sem Papel",
        "03 - Bloqueto Eletrônico",
        "04 - Conciliação Bancária",
        "05 - Débitos",
        "10 - Pagamento Dividendos",
        "20 - Pagamento Fornecedor",
        "30 - Pagamento Salários",
        "50 - Pagamento Sinistros Segurados",
        "60 - Pagamento Despesas Viajante em Trânsito",
        "70 - Pagamento Autorizado",
        "75 - Pagamento Credenciados",
        "80 - Pagamento Representantes/Vendedores Autorizados",
        "90 - Pagamento Benefícios",
        "98 - Pagamento Diversos",
    });
    return l;
}

const QStringList& formasLancamento()
{
    // The code is again the first two characters: choosing "03 - DOC/TED" hands back "03" to the
    // edit that opened the list.
    static const QStringList l = code_lists_impl::textos({
        "01 - Crédito em Conta Corrente",
        "02 - Cheque Pagamento/Administrativo",
        "03 - DOC/TED",
        "04 - Cartão Salário /Serviço Tipo 30/",
        "05 - Crédito em Conta Poupança",
        "10 - OP à disposição ",
        "30 - Liquidação de Títulos do próprio Banco",
        "31 - Pagamento de Títulos de outros Bancos",
    });
    return l;
}

const QStringList& categoriasEvento()
{
    static const QStringList l = code_lists_impl::categorias();
    return l;
}

const QStringList& codigosDesligamento()
{
    // The causes are read once, on the first call, and code 90 is added after them. A later change
    // in what causasDesligamento() returns would not appear here.
    static const QStringList l = [] {
        QStringList r;
        for (const auto& [codigo, texto] : data::causasDesligamento())
            r << codigo + QStringLiteral(" - ") + texto;
        // This entry has an en dash where the others have a hyphen. The hand-back does not look
        // for the separator: it takes the first two characters, "90".
        r << QStringLiteral("90 \u2013 Desligamento por Acordo entre empregado e empregador , art. 484-A da Lei 13.467/17");
        return r;
    }();
    return l;
}

const QStringList& codigosAdmissao()
{
    static const QStringList l = code_lists_impl::textos({
        "10 - Primeiro emprego",
        "20 - Reemprego",
        "25 - Contrato por prazo determinado",
        "35 - Reintegração",
        "70 - Transferência de entrada",
    });
    return l;
}

const QStringList& codigosAfastamento()
{
    // Two positions matter here: the code fills characters 1 and 2, and the description starts at
    // character 6, after " - ". A longer code or another separator width would shift the text that
    // devolucaoFixa() puts in "Lmotivo".
    static const QStringList l = code_lists_impl::textos({
        "01 - SEM OBSERVAÇÃO.",
        "02 - FÉRIAS.",
        "03 - LICENÇA INSS.",
        "04 - LICENÇA MATERNIDADE ",
        "05 - LICENÇA TRATAMENTO DE SAUDE",
        "06 - LICENÇA ACOMPANHAMENTO DO CONJUJE",
        "07 - LICENÇA DOENÇA EM FAMILIA",
        "08 - LICENÇA MEDICA",
        "09 - LICENÇA SEM VENCIMENTO/REMUNERACAO.",
        "10 - LICENÇA INTERESSE PARTICULAR",
        "11 - LICENÇA PREMIO",
        "12 - LICENÇA MANDATO ELETIVO",
        "13 - LICENÇA SERVICO MILITAR",
        "14 - AFASTAMENTO",
        "15 - AUXILIO DOENCA",
        "16 - AFASTAMENTO APOSENTADORIA",
        "17 - LICENÇA REMUNERADA",
        "18 - AFASTAMENTO POR VACANCIA",
        "19 - SEM PROCESSAMENTO",
        "20 - CEDIDO",
        "21 - LICENÇA PARA MESTRADO",
        "22 - LICENÇA PARA DOUTORADO",
        "23 - SUSPENSÃO DO VÍNCULO FUNCIONAL",
        "24 - AUXÍLIO RECLUSÃO",
    });
    return l;
}

ListaArvore lista(const QString& varvore)
{
    ListaArvore l;
    l.chave = varvore;
    // Both helpers fill the same result and set its type. A fixed list carries its entries; an
    // account list leaves them empty and carries the bank code and name instead, from which
    // msgSemContas() also builds its message.
    const auto fixa = [&](const QString& legenda, const QStringList& entradas) {
        l.legenda = legenda;
        l.tipo = TipoLista::Fixa;
        l.entradas = entradas;
    };
    const auto contas = [&](const QString& legenda, const char* banco, const char* nomeBanco) {
        l.legenda = legenda;
        l.tipo = TipoLista::Contas;
        l.banco = QString::fromLatin1(banco);
        l.nomeBanco = QString::fromUtf8(nomeBanco);
    };
    // Keys are compared exactly, case included; one that matches nothing leaves the type Nenhuma
    // and the caption empty. A new key also needs a branch in devolucaoFixa() or devolucaoConta(),
    // otherwise its list would show but a choice would hand back nothing.
    if (varvore == kTipoServico)
        fixa(QStringLiteral("Tipo de Serviço"), tiposServico());
    else if (varvore == kFormaLancamento)
        fixa(QStringLiteral("Forma de Lançamento"), formasLancamento());
    else if (varvore == kCategoriaEvento)
        fixa(QStringLiteral("Categoria do Evento"), categoriasEvento());
    else if (varvore == kDesligamento)
        fixa(QStringLiteral("Selecione o tipo de Desligamento"), codigosDesligamento());
    else if (varvore == kAdmissao)
        // The admission list has always carried the dismissal list's caption.
        fixa(QStringLiteral("Selecione o tipo de Desligamento"), codigosAdmissao());
    else if (varvore == kAfastamento)
        fixa(QStringLiteral("Selecione o tipo de Afastamento"), codigosAfastamento());
    else if (varvore == kContaCaixa)
        contas(QStringLiteral("Contas da Caixa Econômica"), "104", "Caixa Econômica Federal");
    else if (varvore == kContaBB)
        contas(QStringLiteral("Contas do BB"), "001", "Banco do Brasil");
    else if (varvore == kContaBradesco)
        contas(QStringLiteral("Contas do Bradesco"), "237", "Bradesco");
    else if (varvore == kContaAmazonia)
        contas(QStringLiteral("Contas do Banco da Amazônia"), "003", "Banco da Amazônia");
    else if (varvore == kContaHsbc)
        contas(QStringLiteral("Contas do HSBC"), "399", "HSBC");
    return l;
}

QString msgSemContas(const ListaArvore& l)
{
    // The two-argument arg() fills every marker in one pass: %1, used twice, takes the bank code
    // both times, and a percent sign inside the bank name is not taken for a marker.
    return QStringLiteral("Nenhuma conta do banco %1 (%2) está cadastrada para a entidade. Cadastre-a em "
                          "Utilitários > Entidade > Contas bancárias da Entidade, com o banco %1, e escolha-a aqui.")
        .arg(l.banco, l.nomeBanco);
}

EntradaConta entradaConta(const QString& varvore, const ContaEntidade& c)
{
    // Branch, account and name are copied unchanged, because devolucaoConta() hands these back to
    // the form; only the agreement is reshaped, and the hyphenated forms exist just in the display
    // text.
    EntradaConta e;
    e.agencia = c.agencia;
    e.conta = c.conta;
    e.nome = c.nome;
    QString rotulo = QStringLiteral(" Conv.: ");
    // An agreement is a number: filled with zeros on the left ("123456" is "000123456", never "123456000").
    if (varvore == kContaCaixa) {
        // Blanks are trimmed before the cut, so they do not use up any of the six places. A longer
        // agreement keeps its first six characters: "12345678" becomes "123456".
        e.convenio = FuncaoGeral::PadleftChar(c.codConv.trimmed().left(6), QLatin1Char('0'), 6);
    } else if (varvore == kContaBB || varvore == kContaAmazonia) {
        // The same steps with nine places for these two banks: "1234567" becomes "001234567".
        e.convenio = FuncaoGeral::PadleftChar(c.codConv.trimmed().left(9), QLatin1Char('0'), 9);
    } else if (varvore == kContaBradesco) {
        // This bank's label has no full stop, and its agreement is kept as stored, neither
        // trimmed, cut nor padded.
        rotulo = QStringLiteral(" Conv: ");
        e.convenio = c.codConv;
    } else {
        // Kept as stored, so it may be empty; the HSBC branch of devolucaoConta() depends on
        // seeing that.
        e.convenio = c.codConv;
    }
    // Branch and account as the payment forms show them, the check character after a hyphen; the
    // description whole (a bank's name of 20 characters or more is no longer cut).
    e.texto = QStringLiteral("A: ") + data::agenciaComDigito(c.agencia) + QStringLiteral(" C: ")
              + data::contaComDigito(c.conta) + rotulo + e.convenio + QStringLiteral(" D: ") + c.nome;
    return e;
}

QString parte(const QString& texto, int posicao, int tamanho)
{
    // The checks come first because mid() treats odd arguments differently: a negative length
    // would return the rest of the text, and position 0 would become -1 and return a shortened
    // piece. Position size() is still valid and gives the last character.
    if (posicao < 1 || tamanho <= 0 || posicao > texto.size())
        return QString();
    // Positions count from 1 and mid() from 0: parte("02 - FÉRIAS.", 6, 60) calls mid(5, 60) and
    // gives "FÉRIAS.", stopping at the end of the text.
    return texto.mid(posicao - 1, tamanho);
}

Devolucao devolucaoFixa(const QString& varvore, const QString& texto, const QString& campoOrigem)
{
    if (varvore == kDesligamento)
        return {{QStringLiteral("CBECod_Deslig"), parte(texto, 1, 2)}};
    if (varvore == kAdmissao)
        return {{QStringLiteral("CEAdm"), parte(texto, 1, 2)}};
    if (varvore == kCategoriaEvento)
        return {{QStringLiteral("CBECProv"), texto}};
    // One choice fills two controls: "03 - LICENÇA INSS." gives "03" to "CEMotivo" and "LICENÇA
    // INSS." to "Lmotivo", the latter limited to 60 characters.
    if (varvore == kAfastamento)
        return {{QStringLiteral("CEMotivo"), parte(texto, 1, 2)}, {QStringLiteral("Lmotivo"), parte(texto, 6, 60)}};
    // These two lists have no receiver of their own, so without the name of the opening edit the
    // result is empty.
    if ((varvore == kTipoServico || varvore == kFormaLancamento) && !campoOrigem.isEmpty())
        return {{campoOrigem, parte(texto, 1, 2)}};
    return {};
}

Devolucao devolucaoConta(const QString& varvore, const QString& nomeform, const EntradaConta& e)
{
    using code_lists_impl::esquerda;
    const QString agencia = QStringLiteral("Eagencia");
    const QString conta = QStringLiteral("Econta");
    const QString convenio = QStringLiteral("EcodConv");
    if (varvore == kContaCaixa) {
        Devolucao d{{agencia, e.agencia}, {conta, e.conta}, {convenio, e.convenio}};
        // The CNAB150 form gets no description. Other forms get the name whole here, while the
        // Banco do Brasil, Bradesco and Amazônia branches cut it to 30 characters.
        if (nomeform != kFormPagCaixaCnab150)
            d.emplace_back(QStringLiteral("EDescBanco"), e.nome);
        return d;
    }
    if (varvore == kContaBB) {
        // These two forms receive only branch and account; the payment form below also takes
        // description and agreement, and with any other form key the choice hands back nothing.
        if (nomeform == kFormContraChequeBB || nomeform == kFormAberturaBB)
            return {{agencia, e.agencia}, {conta, e.conta}};
        if (nomeform == kFormPagamentoBB)
            return {{agencia, e.agencia},
                    {conta, e.conta},
                    {QStringLiteral("EDescBanco"), esquerda(e.nome, 30)},
                    {convenio, e.convenio}};
        return {};
    }
    // The description goes to "EDescConta" here, not to "EDescBanco" as for the other banks that
    // hand one back.
    if (varvore == kContaBradesco)
        return {{agencia, e.agencia},
                {conta, e.conta},
                {convenio, e.convenio},
                {QStringLiteral("EDescConta"), esquerda(e.nome, 30)}};
    if (varvore == kContaAmazonia)
        return {{agencia, e.agencia},
                {conta, e.conta},
                {convenio, e.convenio},
                {QStringLiteral("EDescBanco"), esquerda(e.nome, 30)}};
    if (varvore == kContaHsbc) {
        // The HSBC filter starts with the entity's agreement; an account without
        // one of its own leaves it in place.
        Devolucao d{{agencia, e.agencia}, {conta, e.conta}};
        if (!e.convenio.isEmpty())
            d.emplace_back(convenio, e.convenio);
        return d;
    }
    return {};
}

} // namespace ui::codelists
