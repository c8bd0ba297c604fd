/*
 * Checks and stores three kinds of SIM text files: agents (AP), remuneration items (IR) and
 * concessions (CR). The checking path loads the reference codes once, splits each line into
 * fields, tests the field count and then hands the fields to the checks of that file kind, which
 * append messages to one shared list. The storing path clears the rows of the competence and
 * inserts the lines within the caller's transaction, committing at the end or rolling back on an
 * exception. It calls none of the checks, so a caller that wants a file checked must run
 * criticarImportacaoSIM first and look at the messages.
 */
#include "sim/ImportacaoSIM.h"

#include "data/DmChecks.h"
#include "data/FuncaoGeralArquivos.h"
#include "sim/CriticaSIM.h"
#include "sim/LargurasOutSIM.h"
#include "sim/LinhaSIM.h"
#include "platform/system/ProgressPace.h"

#include <QDate>

#include <algorithm>

namespace sim {

namespace importacaosim {

// Blanks and control characters off both ends.
QString aparar(const QString& s)
{
    // The two indexes close in on the text from both sides. For "  A1 " they stop at i = 2 and f =
    // 4, which gives "A1".
    qsizetype i = 0, f = s.size();
    while (i < f && s.at(i).unicode() <= 0x20)
        ++i;
    // The bound is i, not 0, so a text made up of blanks ends with f == i and yields an empty
    // result, which is what naoBranco relies on.
    while (f > i && s.at(f - 1).unicode() <= 0x20)
        --f;
    return s.mid(i, f - i);
}

// Guards the number lookups of items. The digit test is limited to '0' to '9', so a
// three-character text such as "+12" or "1 2" is refused before any conversion to a number.
bool tresDigitos(const QString& s)
{
    return s.size() == 3 && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A date field: eight digits forming a day of the calendar not before 1 January 1900.
bool dataValida(const QString& s)
{
    // Size and digits come first because the conversions below cut the text at fixed places and do
    // not look at whether toInt succeeded.
    if (s.size() != 8 || !std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    // The text is read as year, month and day: "20230229" becomes 2023, 2, 29, which QDate holds
    // as invalid.
    const QDate d(s.left(4).toInt(), s.mid(4, 2).toInt(), s.right(2).toInt());
    // Comparing as text gives the order of the dates, since both sides have eight digits with the
    // year first; "18991231" sorts before "19000101" and fails.
    return d.isValid() && s >= QLatin1String("19000101");
}

// The tests of one field, each reporting its failure; chained with && so that a field's tests
// stop at the first failure.
class Campo
{
public:
    // Takes the list and the record prefix by reference and keeps its own copy of the value. Both
    // references must outlive the object, which holds for the short-lived objects the checks
    // create.
    Campo(QStringList& saida, const QString& registro, const QString& valor)
        : m_saida(saida), m_registro(registro), m_valor(valor)
    {
    }

    const QString& valor() const { return m_valor; }

    // Form (a): the message, the field's value and ")".
    bool falha(const char* msg)
    {
        // `msg` brings its own opening parenthesis. With the prefix "Registro: 7" and the value
        // "951", the first concession message ends in "diferente de 956 (951)". The messages are
        // decoded as UTF-8 because they hold accented letters.
        m_saida << m_registro + QString::fromUtf8(msg) + m_valor + u')';
        return false;
    }
    // Reports as a side effect when `ok` is false and passes the outcome on, so in a chain a
    // failed test both writes its message and keeps the later ones from running.
    bool teste(bool ok, const char* msg) { return ok || falha(msg); }

    bool igual(const char* esperado, const char* msg) { return teste(m_valor == QLatin1String(esperado), msg); }
    // Form (b): the message, the form's value, `abre`, the field's value and ")".
    bool igualForm(const QString& form, const char* msg, const char* abre)
    {
        if (m_valor == form)
            return true;
        // Two values are shown, the expected one and the one found: with "2" on the form and "1"
        // in the field, the message ends in "diferente de 2(1)".
        m_saida << m_registro + QString::fromUtf8(msg) + form + QLatin1String(abre) + m_valor + u')';
        return false;
    }
    bool tamanho(int n, const char* msg) { return teste(m_valor.size() == n, msg); }
    bool naoBranco(const char* msg) { return teste(!aparar(m_valor).isEmpty(), msg); }
    bool noMaximo(int n, const char* msg) { return teste(m_valor.size() <= n, msg); }
    // A substring search in a list such as "_A_D_P_C_". An empty value is found in any list, so
    // the size test placed before it, or an equality test after it, has to reject that case.
    bool lista(const char* codigos, const char* msg) { return teste(QLatin1String(codigos).contains(m_valor), msg); }
    bool em(const QSet<QString>& conjunto, const char* msg) { return teste(conjunto.contains(m_valor), msg); }
    bool data(const char* msgTamanho, const char* msgInvalido)
    {
        // A field of the wrong size gets the size message alone; the calendar test runs on eight
        // characters.
        return tamanho(8, msgTamanho) && teste(dataValida(m_valor), msgInvalido);
    }

private:
    QStringList& m_saida;
    const QString& m_registro;
    QString m_valor;
};

// Positions 1 to 9, shared by the public-agent and the concession lines.
void criticarInicio(QStringList& s, const QString& reg, const QStringList& c, const ParametrosImportacaoSIM& p,
                    const ReferenciasImportacaoSIM& r, bool concessao)
{
    // Turns the 1-based positions used in the messages into list indexes. QStringList::at needs an
    // index in range, so the field count must have been checked before; criticarLinhaImportacaoSIM
    // does that.
    const auto f = [&](int pos) { return Campo(s, reg, c.at(pos - 1)); };
    if (concessao)
        f(1).igual("956", " Erro: Campo 1 (Tipo do Documento) com valor diferente de 956 (");
    else
        f(1).igual("951", " Erro: Campo 1(Tipo do Documento) com valor diferente de 951 (");
    f(2).igualForm(p.codmun, " Erro: Campo 2(Código do Município) com valor diferente de ", "(");
    f(3).igualForm(p.versao, " Erro: Campo 3(Versão do Orçamento) com valor diferente de ", "(");
    {
        // The first test ties the field to the form, so the two that follow in effect judge the
        // form's own value: a body code that matches the form is still reported when it has
        // another size or is not among the registered ones.
        Campo o = f(4);
        o.igualForm(p.orgao, " Erro: Campo 4(Código do Órgão) com valor diferente de ", " (") &&
            o.tamanho(2, " Erro: Campo 4(Código do Órgão) com tamanho diferente de 2 (") &&
            o.em(r.orgaos, " Erro: Campo 4(Código do Órgão) Órgão não cadastrado no sistema(");
    }
    {
        Campo u = f(5);
        u.igualForm(p.unidade,
                    concessao ? " Erro: Campo 5(Código do Unidade Orçamentária) com valor diferente de "
                              : " Erro: Campo 5(Código da Unidade Orçamentária) com valor diferente de ",
                    " (") &&
            u.tamanho(2, " Erro: Campo 5(Código da Unidade Orçamentária) com tamanho diferente de 2 (") &&
            u.em(r.unidades,
                 " Erro: Campo 5(Código da Unidade Orçamentária) Unidade Orçamentária não cadastrada no sistema(");
    }
    {
        Campo cpf = f(6);
        // validarcpf is reached with eleven characters only; a shorter or longer number is
        // reported for its size.
        cpf.tamanho(11, " Erro: Campo 6(CPF do Agente Público) com tamanho diferente de 11 (") &&
            cpf.teste(data::validarcpf(cpf.valor()), " Erro: Campo 6(CPF do Agente Público) CPF Inválido(");
    }
    f(7).tamanho(1, " Erro: Campo 7(Forma de Ingresso) com tamanho diferente de 1 (") &&
        f(7).lista("_C_M_N_T_R_D_G_E_P_V_S_", " Erro: Campo 7(Forma de Ingresso) Valor Inválido(");
    f(8).tamanho(1, " Erro: Campo 8(Tipo de Relação c/Serv. Público) com tamanho diferente de 1 (") &&
        f(8).lista("_J_M_E_L_F_H_I_P_V_S_", " Erro: Campo 8(Tipo de Relação c/Serv. Público) Valor Inválido(");
    // The blank test trims the value but the length test counts it as it stands, so surrounding
    // blanks use up part of the ten characters. A field of blanks gets the first message whatever
    // its length.
    f(9).naoBranco(" Erro: Campo 9(Número do Expediente de Nomeação) em branco (") &&
        f(9).noMaximo(10, " Erro: Campo 9(Número do Expediente de Nomeação) com tamanho maior que 10 (");
}

// Expects the 39 fields of an agent line. Positions 33, 34, 38 and 39 get no test here, besides
// the pair noted further down. Failures in different fields are independent, so one line can yield
// many messages.
void criticarAP(QStringList& s, const QString& reg, const QStringList& c, const ParametrosImportacaoSIM& p,
                const ReferenciasImportacaoSIM& r)
{
    const auto f = [&](int pos) { return Campo(s, reg, c.at(pos - 1)); };
    criticarInicio(s, reg, c, p, r, false);
    f(10).tamanho(1, " Erro: Campo 10(Tipo do Expediente de Nomeação) com tamanho diferente de 1 (") &&
        f(10).lista("_A_D_P_C_", " Erro: Campo 10(Tipo do Expediente de Nomeação) Valor Inválido(");
    f(11).data(" Erro: Campo 11(Data do Expeditente de Nomeação) com tamanho diferente de 8 (",
               " Erro: Campo 11(Data do Expeditente de Nomeação) Valor Inválido(");
    f(12).tamanho(1, " Erro: Campo 12(Tipo de Amparo) com tamanho diferente de 1 (") &&
        f(12).lista("_J_M_E_F_G_C_", " Erro: Campo 12(Tipo de Amparo) Valor Inválido(");
    f(13).naoBranco(" Erro: Campo 13(Número do Amparo) em branco (") &&
        f(13).noMaximo(10, " Erro: Campo 13(Número do Amparo) com tamanho maior que 10 (");
    f(14).data(" Erro: Campo 14(Data do Amparo) com tamanho diferente de 8 (",
               " Erro: Campo 14(Data do Amparo) Valor Inválido(");
    f(15).data(" Erro: Campo 15(Data da Publicação do Amparo) com tamanho diferente de 8 (",
               " Erro: Campo 15(Data da Publicação do Amparo) Valor Inválido(");
    f(16).data(" Erro: Campo 16(Data da Posse) com tamanho diferente de 8 (",
               " Erro: Campo 16(Data da Posse) Valor Inválido(");
    f(17).naoBranco(" Erro: Campo 17(Matrícula) em branco (") &&
        f(17).noMaximo(15, " Erro: Campo 17(Matrícula) com tamanho maior que 15 (");
    f(18).tamanho(1, " Erro: Campo 18 (Situação Funcional) com tamanho diferente de 1 (") &&
        f(18).lista("_1_2_3_4_5_6_7_8_9_", " Erro: Campo 18 (Situação Funcional) Valor Inválido(");
    f(19).tamanho(1, " Erro: Campo 19 (Regime Jurídico) com tamanho diferente de 1 (") &&
        f(19).lista("_E_C_A_P_L_R_", " Erro: Campo 19(Regime Jurídico) Valor Inválido(");
    f(20).tamanho(1, " Erro: Campo 20 (Regime Previdenciário) com tamanho diferente de 1 (") &&
        f(20).lista("_G_P_", " Erro: Campo 20(Regime Previdenciário) Valor Inválido(");
    f(21).tamanho(6, " Erro: Campo 21 (CBO) com tamanho diferente de 6 (") &&
        f(21).em(r.cbos, " Erro: Campo 21 (CBO) Valor Inválido(");
    f(22).tamanho(2, " Erro: Campo 22(Tipo de Cargo) com tamanho diferente de 2 (") &&
        f(22).lista("_00_01_02_03_04_05_06_10_11_20_30_31_32_33_40_41_42_50_51_52_53_54_55_56_57_58_90_",
                    " Erro: Campo 22(Tipo de Cargo) Valor Inválido(");
    f(23).naoBranco(" Erro: Campo 23 (Carga Horária) em Branco (") &&
        f(23).noMaximo(2, " Erro: Campo 23 (Carga Horária) com tamanho maior que 2 (");
    // Positions 24 and 25 (the PIS/PASEP pair) are not checked; the messages number the fields
    // after them as if they were absent.
    f(26).naoBranco(" Erro: Campo 24 (RG) em Branco  (") &&
        f(26).noMaximo(15, " Erro: Campo 24 (RG) com quantidade de Caracteres maior que 15 (");
    f(27).naoBranco(" Erro: Campo 25 (Órgão Emissor) em Branco  (") &&
        f(27).noMaximo(10, " Erro: Campo 25 (Órgão Emissor) com quantidade de Caracteres maior que 10 (");
    // With no blank test in front, an empty value is accepted; position 36 works the same way.
    f(28).noMaximo(15, " Erro: Campo 26 (Título de Eleitor) com quantidade de Caracteres maior que 15 (");
    f(29).tamanho(1, " Erro: Campo 27 (Estado Civil) com tamanho diferente de 1 (") &&
        f(29).lista("_1_2_3_4_5_9_", " Erro: Campo 27 (Estado Civil) Valor Inválido(");
    f(30).tamanho(1, " Erro: Campo 28 (Grau de Instrução) com tamanho diferente de 1 (") &&
        f(30).lista("_1_2_3_4_5_6_7_8_9_", " Erro: Campo 28 (Grau de Instrução) Valor Inválido(");
    f(31).tamanho(1, " Erro: Campo 29 (Sexo) com tamanho diferente de 1 (") &&
        f(31).lista("_1_2_", " Erro: Campo 29 (Sexo) Valor Inválido(");
    f(32).naoBranco(" Erro: Campo 30 (Nome) em Branco  (") &&
        f(32).noMaximo(40, " Erro: Campo 30 (Nome) com quantidade de Caracteres maior que 40 (");
    f(35).naoBranco(" Erro: Campo 33 (Endereço) em Branco  (") &&
        f(35).noMaximo(255, " Erro: Campo 33 (Endereço) com quantidade de Caracteres maior que 255 (");
    f(36).noMaximo(11, " Erro: Campo 34 (Telefone) com quantidade de Caracteres maior que 11 (");
    // Position 37 is reported as field 35, the same shift of two that starts at position 26.
    f(37).data(" Erro: Campo 35(Data de Nascimento) com tamanho diferente de 8 (",
               " Erro: Campo 35(Data de Nascimento) Valor Inválido(");
}

void criticarCR(QStringList& s, const QString& reg, const QStringList& c, const ParametrosImportacaoSIM& p,
                const ReferenciasImportacaoSIM& r)
{
    const auto f = [&](int pos) { return Campo(s, reg, c.at(pos - 1)); };
    criticarInicio(s, reg, c, p, r, true);
    {
        Campo item = f(10);
        // The first of the four characters is not looked at; the other three are the item number,
        // so "A045" is looked up as "045". The size test keeps mid from returning a shorter
        // number.
        item.tamanho(4, " Erro: Campo 10(Código do Item) com quantidade de caracteres diferente de 4 (") &&
            item.teste(r.itemConcedido(item.valor().mid(1, 3)), " Erro: Campo 10(Código do Item) Item não encontrado  (");
    }
    f(11).naoBranco(" Erro: Campo 11(Número do Expediente de Concessão) em branco (") &&
        f(11).noMaximo(10, " Erro: Campo 11(Número do Expediente de Concessão) com tamanho maior que 10 (");
    f(12).tamanho(1, " Erro: Campo 12(Tipo de Expediente de Concessão)com tamanho diferente de 1 (") &&
        f(12).lista("_A_D_P_C_", " Erro: Campo 12(Tipo de Expediente de Concessão) Valor Inválido(");
    f(13).data(" Erro: Campo 13(Data do Expeditente de Concessão) com tamanho diferente de 8 (",
               " Erro: Campo 13(Data do Expeditente de Concessão) Valor Inválido(");
    f(14).data(" Erro: Campo 14(Data da Publicação do Expediente de Concessão) com tamanho diferente de 8 (",
               " Erro: Campo 14(Data da Publicação do Expediente de Concessão) Valor Inválido(");
}

void criticarIR(QStringList& s, const QString& reg, const QStringList& c, const ParametrosImportacaoSIM& p,
                const ReferenciasImportacaoSIM& r)
{
    const auto f = [&](int pos) { return Campo(s, reg, c.at(pos - 1)); };
    f(1).igual("954", " Erro: Campo 1 (Tipo do Documento) com valor diferente de 954 (");
    f(2).igualForm(p.codmun, " Erro: Campo 2 (Código do Município) com valor diferente de ", "(");
    // Stays null when the code has the wrong size or is not found. Positions 4 and 13 are then
    // skipped, as there is no registered item to compare them with, and the line gets one message
    // about the item instead of three.
    const ReferenciasImportacaoSIM::Item* item = nullptr;
    {
        Campo codigo = f(3);
        if (codigo.tamanho(4, " Erro: Campo 3(Código do Item) com quantidade de caracteres diferente de 4 (")) {
            item = r.itemInformado(codigo.valor().mid(1, 3));
            if (!item)
                codigo.falha(" Erro: Campo 3(Código do Item) Item não encontrado  (");
        }
    }
    if (item) {
        Campo tipo = f(4);
        // An empty value gets through the list search but fails the comparison, because the
        // registered type is either "R" or "D".
        tipo.lista("_R_D_", " Erro: Campo 4(Tipo do Item) com Valor Inválido  (") &&
            tipo.teste(tipo.valor() == item->tipo, " Erro: Campo 4(Tipo do Item) diferente do item cadastrado no sistema  (");
    }
    f(5).naoBranco(" Erro: Campo 5(Descrição) em branco (") &&
        f(5).noMaximo(150, " Erro: Campo 5(Descrição) com tamanho maior que 150 (");
    f(6).tamanho(1, " Erro: Campo 6(Tipo do Amparo de Criação) com tamanho diferente de 1 (") &&
        f(6).lista("_J_M_E_F_G_C_", " Erro: Campo 6(Tipo do Amparo de Criação) com valor inválido(");
    f(7).naoBranco(" Erro: Campo 7(Número do Amparo) em branco (") &&
        f(7).noMaximo(10, " Erro: Campo 7(Número do Amparo) com tamanho maior que 10 (");
    f(8).data(" Erro: Campo 8(Data do Amparo) com tamanho diferente de 8 (",
              " Erro: Campo 8(Data do Amparo) com valor inválido(");
    f(9).data(" Erro: Campo 9(Data da Publicação do Amparo) com tamanho diferente de 8 (",
              " Erro: Campo 9(Data da Publicação do Amparo) com valor inválido(");
    f(10).naoBranco(" Erro: Campo 10(Número da Norma) em branco (") &&
        f(10).noMaximo(10, " Erro: Campo 10(Número da Norma) com tamanho maior que 10 (");
    f(11).data(" Erro: Campo 11(Data da Norma) com tamanho diferente de 8 (",
               " Erro: Campo 11(Data do Norma) com valor inválido(");
    f(12).data(" Erro: Campo 12(Data da Publicação da Norma) com tamanho diferente de 8 (",
               " Erro: Campo 12(Data da Publicação da Norma) com valor inválido(");
    if (item) {
        Campo cl = f(13);
        // A blank classification is a legitimate value, meaning that the item has none, so it
        // skips the list message and goes to the comparison. A field of blanks matches an item
        // whose classification is empty, since Qt treats null and empty strings as equal; "O"
        // against a registered "E" gets the second message.
        const QString aparado = aparar(cl.valor());
        if (!QLatin1String("_O_E_").contains(cl.valor()) && !aparado.isEmpty())
            cl.falha(" Erro: Campo 13(Classificação do Item) com Valor Inválido  (");
        else
            cl.teste(aparado == item->classificacao,
                     " Erro: Campo 13(Classificação do Item) diferente do item cadastrado no sistema  (");
    }
}

// What sets the three file kinds apart when a line is split: the exact number of fields, the
// messages for too many and too few, and the short name shown in the progress text.
struct Arquivo
{
    int campos;
    const char* maior;
    const char* menor;
    const char* sigla;
};

Arquivo arquivo(ArquivoImportacaoSIM a)
{
    switch (a) {
    case ArquivoImportacaoSIM::AP:
        // The count tested is 39 while the messages say 37, in step with their numbering, which
        // leaves out the two fields of the PIS/PASEP pair.
        return {39, " Erro: Registro com quantidade de Campos Maior que 37",
                " Erro: Registro com quantidade de Campos Menor que 37", "AP"};
    case ArquivoImportacaoSIM::IR:
        return {14, " Erro: Registro com quantidade de Campos Maior que 14",
                " Erro: Registro com quantidade de Campos Menor que 14", "IR"};
    case ArquivoImportacaoSIM::CR:
        // Leaves the switch so that the CR values below also serve as the function's final return.
        break;
    }
    return {15, " Erro: Registro com quantidade de Campos Maior que 15",
            " Erro: Registro com quantidade de Campos Menor que 15", "CR"};
}

void avancar(ProgressoSIM* progresso, const QString& status, qint64 atual, qint64 total)
{
    if (!progresso)
        return;
    // The maximum is raised to the current line if more lines are read than were counted, so the
    // position does not pass the end of the scale.
    progresso->posicao(int(atual), int(std::max(total, atual)));
    progresso->status(status + QString::number(atual) + QStringLiteral(" de ") + QString::number(total));
}

QString valorTexto(const QString& v)
{
    // Replaces a null string by an empty one. QStringList::value gives a null string for a
    // position past the end, so a line with too few fields is stored with empty text there.
    return v.isNull() ? QStringLiteral("") : v;
}

// Stores the public-agent or the concession lines of a file, skipping the keys the year holds.
class GravadorLinhas
{
public:
    // Reads the keys already in the table for the whole year, not just the competence, so a line
    // stored in another month of that year counts as held. Rows that are to be replaced must be
    // deleted before this object is built, or their keys would block the new lines.
    GravadorLinhas(db::Transaction& tx, ArquivoImportacaoSIM arquivo, const ParametrosImportacaoSIM& p)
        : m_ap(arquivo == ArquivoImportacaoSIM::AP), m_p(p),
          m_insere(tx, m_ap ? sqlInsercaoAP() : sqlInsercaoCR())
    {
        // The key is made of columns C2 to C9 for agents; for concessions it goes on to C10, the
        // item code, so that one agent can hold several items.
        const int ultimaChave = m_ap ? 9 : 10;
        QStringList colunas;
        for (int i = 2; i <= ultimaChave; ++i)
            colunas << QStringLiteral("C%1").arg(i);
        db::Query q(tx, QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
                            (m_ap ? QStringLiteral(" FROM AP_OUT") : QStringLiteral(" FROM CR_OUT")) +
                            QStringLiteral(" WHERE ANO = :ANO"));
        q.bind(QStringLiteral("ANO"), p.ano);
        q.execute();
        while (q.next()) {
            QStringList chave;
            for (int i = 0; i < colunas.size(); ++i)
                chave << q.value(i).toString();
            // The null character separates the parts, so that "1" and "23" do not form the same
            // key as "12" and "3".
            m_chaves.insert(chave.join(QChar(0)));
        }
    }

    // True when the line was stored; false when its key was already held.
    bool gravar(const QStringList& campos)
    {
        const auto larguras = [this](int coluna) { return m_ap ? kLargurasAP.at(coluna - 1) : kLargurasCR.at(coluna - 1); };
        const auto pos = [&campos](int p) { return valorTexto(campos.value(p - 1)); };
        const int ultimaChave = m_ap ? 9 : 10;
        QStringList chave;
        // The parts are cut to the column widths before the comparison, because the keys read from
        // the table come from values cut in the same way when stored. Compared uncut, an overlong
        // field would look new each time.
        for (int i = 2; i <= ultimaChave; ++i)
            chave << pos(i).left(larguras(i));
        const QString k = chave.join(QChar(0));
        if (m_chaves.contains(k))
            return false;
        // Binding goes by position and must follow the column order built by sqlInsercao: COMP,
        // ANO, the C columns and then the extra ones.
        int i = 0;
        m_insere.bindAt(i++, m_p.competencia());
        m_insere.bindAt(i++, m_p.ano);
        if (m_ap) {
            // Agent fields move when stored: positions 1 to 23 go to the columns of the same
            // number, 26 to 37 go to C24 to C35, and 24, 25 and 38 fill the three extra columns.
            // Position 39 is not stored.
            for (int c = 1; c <= 23; ++c)
                m_insere.bindAt(i++, pos(c).left(larguras(c)));
            for (int c = 24; c <= 35; ++c)
                m_insere.bindAt(i++, pos(c + 2).left(larguras(c)));
            m_insere.bindAt(i++, aparar(pos(24)).left(1));
            m_insere.bindAt(i++, pos(25).left(11));
            m_insere.bindAt(i++, aparar(pos(38)).left(2));
        } else {
            for (int c = 1; c <= 14; ++c)
                m_insere.bindAt(i++, pos(c).left(larguras(c)));
        }
        m_insere.executeUpdate();
        // Added once the insert has succeeded, so a second line with the same key in the same file
        // is skipped too.
        m_chaves.insert(k);
        return true;
    }

    qsizetype chaves() const { return m_chaves.size(); }

private:
    // Builds column names and parameters from one list, which keeps the two in the same order. For
    // agents that makes 40 parameters: COMP, ANO, C1 to C35 and the three extras.
    static QString sqlInsercao(const char* tabela, int colunas, const char* extras)
    {
        QStringList nomes{QStringLiteral("COMP"), QStringLiteral("ANO")};
        for (int c = 1; c <= colunas; ++c)
            nomes << QStringLiteral("C%1").arg(c);
        for (const QString& e : QString::fromLatin1(extras).split(u',', Qt::SkipEmptyParts))
            nomes << e;
        QStringList valores;
        for (const QString& n : nomes)
            valores << u':' + n;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(QLatin1String(tabela), nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
    }
    static QString sqlInsercaoAP() { return sqlInsercao("AP_OUT", 35, "TIPO_PIS_PASEP,PIS_PASEP,NR_DEP"); }
    static QString sqlInsercaoCR() { return sqlInsercao("CR_OUT", 14, ""); }

    // Must stay declared before m_insere: members are initialised in declaration order, and the
    // choice of the insert statement reads this flag.
    bool m_ap;
    // A reference to the caller's parameters, which have to outlive the object; the competence and
    // the year are read from it for each stored line.
    const ParametrosImportacaoSIM& m_p;
    db::Query m_insere;
    QSet<QString> m_chaves;
};

// Stores a public-agent or concession file inside the caller's transaction.
void gravarArquivo(db::Transaction& tx, ArquivoImportacaoSIM a, const QString& caminho,
                   const ParametrosImportacaoSIM& p, ProgressoSIM* progresso, int& gravados, int& existentes)
{
    textfile::Reader leitor(caminho, kMaxBytesArquivoSIM);
    const qint64 total = leitor.countLines();
    // An empty file ends here, before the year's keys are queried. The counters belong to the
    // caller and are added to, not reset.
    if (total == 0)
        return;
    GravadorLinhas gravador(tx, a, p);
    const QString status = QStringLiteral("Importando registros do arquivo ") + QLatin1String(arquivo(a).sigla) +
                           QStringLiteral(" Registro ");
    sys::ProgressPace ritmo(total);
    const auto mostrar = [&](qint64 n) { avancar(progresso, status, n, total); };
    for (textfile::Line l; leitor.next(l);) {
        if (gravador.gravar(dividirLinhaSIM(l.text)))
            ++gravados;
        else
            ++existentes;
        ritmo.step(l.number, mostrar);
    }
    ritmo.finish(mostrar);
}

// Items are kept as raw lines, without splitting them or looking for a key, so a line repeated in
// the file is sent to the table again. The text is cut at 1000 characters.
void gravarItens(db::Transaction& tx, const QString& caminho, const ParametrosImportacaoSIM& p,
                 ProgressoSIM* progresso, int& gravados)
{
    textfile::Reader leitor(caminho, kMaxBytesArquivoSIM);
    const qint64 total = leitor.countLines();
    db::Query insere(tx, QStringLiteral("INSERT INTO IR_OUT (COMP, REG) VALUES (:COMP, :REG)"));
    const QString status = QStringLiteral("Importando registros do arquivo IR Registro ");
    sys::ProgressPace ritmo(total);
    const auto mostrar = [&](qint64 n) { avancar(progresso, status, n, total); };
    for (textfile::Line l; leitor.next(l);) {
        insere.bindAt(0, p.competencia());
        insere.bindAt(1, valorTexto(l.text.left(1000)));
        insere.executeUpdate();
        ++gravados;
        ritmo.step(l.number, mostrar);
    }
    ritmo.finish(mostrar);
}

} // namespace importacaosim


// Reads the reference codes up front into sets and maps, so that checking a line runs no query.
// The result is a snapshot: a code registered later is not seen until the next load.
ReferenciasImportacaoSIM ReferenciasImportacaoSIM::carregar(db::Transaction& tx)
{
    ReferenciasImportacaoSIM r;
    const auto conjunto = [&tx](const QString& sql, QSet<QString>& destino) {
        db::Query q(tx, sql);
        q.execute();
        while (q.next())
            destino.insert(q.value(0).toString());
    };
    conjunto(QStringLiteral("SELECT CDORG_TCM FROM ORGAO WHERE CDORG_TCM IS NOT NULL"), r.orgaos);
    conjunto(QStringLiteral("SELECT CD_UNID_ORC_TCM FROM UNID_ORC WHERE CD_UNID_ORC_TCM IS NOT NULL"), r.unidades);
    conjunto(QStringLiteral("SELECT ID_CBO FROM CBO"), r.cbos);

    {
        // Items that an IR line may name: active ones marked as reported. Each is filed under its
        // TCM code and under its own code, and when a code repeats, the first row read is kept.
        db::Query q(tx, QStringLiteral("SELECT IR.CD_TCM, IR.CLASSIFICACAO, P.CODIGO, P.TIPO FROM PROVENTOS P, "
                                       "IR_TCM_CE IR WHERE P.CODIGO = IR.CD_PROVENTO AND P.ATIVO = 'S' AND "
                                       "P.INF_TCM = 'S'"));
        q.execute();
        while (q.next()) {
            const QString classificacao = q.value(1).toString();
            // A "+" type becomes "R" and anything else "D", the letters used at position 4 of the
            // line. A classification other than "O" or "E" is reduced to a null string, which
            // pairs with a blank position 13.
            Item item{q.value(3).toString() == u"+" ? QStringLiteral("R") : QStringLiteral("D"),
                      classificacao == u"O" || classificacao == u"E" ? classificacao : QString()};
            const QString codigoTCM = q.value(0).toString();
            if (!r.itensPorCodigoTCM.contains(codigoTCM))
                r.itensPorCodigoTCM.insert(codigoTCM, item);
            // Padded to match the three digits of the lines: code 7 is filed as "007". A code such
            // as 1234 keeps its four digits and so is not reached by a three-digit lookup.
            const QString proprio = QString::number(q.value(2).toInt()).rightJustified(3, u'0');
            if (!r.itensPorCodigoProprio.contains(proprio))
                r.itensPorCodigoProprio.insert(proprio, item);
        }
    }
    {
        // Concessions are looked up in a wider set than the IR lines: there is no filter on active
        // or reported items here.
        db::Query q(tx, QStringLiteral("SELECT P.CODIGO, IR.CD_TCM FROM PROVENTOS P, IR_TCM_CE IR "
                                       "WHERE P.CODIGO = IR.CD_PROVENTO"));
        q.execute();
        while (q.next()) {
            const QString codigoTCM = q.value(1).toString().trimmed();
            // An item whose TCM code is "000" is recognised in concessions by its own code, so
            // that number goes into a separate set.
            if (codigoTCM == u"000")
                r.concessaoProprios.insert(q.value(0).toInt());
            bool numero = !codigoTCM.isEmpty() &&
                          std::all_of(codigoTCM.cbegin(), codigoTCM.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
            if (numero) {
                // The flag is reused for the outcome of the conversion: a string of digits too
                // long for 64 bits turns it false and the code is left out.
                const qint64 n = codigoTCM.toLongLong(&numero);
                if (numero)
                    r.concessaoCodigosTCM.insert(n);
            }
        }
    }
    return r;
}

// Tries the TCM code first and the own code second, so on a clash the TCM code wins. The pointer
// leads into this object's maps and holds while they are not changed; null means not found or not
// three digits.
const ReferenciasImportacaoSIM::Item* ReferenciasImportacaoSIM::itemInformado(const QString& numero) const
{
    if (!importacaosim::tresDigitos(numero))
        return nullptr;
    auto i = itensPorCodigoTCM.constFind(numero);
    if (i != itensPorCodigoTCM.cend())
        return &i.value();
    i = itensPorCodigoProprio.constFind(numero);
    return i != itensPorCodigoProprio.cend() ? &i.value() : nullptr;
}

bool ReferenciasImportacaoSIM::itemConcedido(const QString& numero) const
{
    if (!importacaosim::tresDigitos(numero))
        return false;
    // Compared as a number, so leading zeros do not matter: "045" finds a TCM code registered as
    // "45", which the text lookup of itemInformado would not.
    const qint64 n = numero.toLongLong();
    return concessaoProprios.contains(n) || concessaoCodigosTCM.contains(n);
}

QStringList criticarLinhaImportacaoSIM(ArquivoImportacaoSIM a, const QString& linha, qint64 registro,
                                       const ParametrosImportacaoSIM& p, const ReferenciasImportacaoSIM& r)
{
    QStringList saida;
    const QString reg = QStringLiteral("Registro: ") + QString::number(registro);
    const QStringList campos = dividirLinhaSIM(linha);
    const importacaosim::Arquivo info = importacaosim::arquivo(a);
    // A wrong field count gives a single message and ends the line's checks: the positions could
    // no longer be relied on, and the checks index the list without testing its size.
    if (campos.size() != info.campos) {
        saida << reg + QString::fromUtf8(campos.size() > info.campos ? info.maior : info.menor);
        return saida;
    }
    switch (a) {
    case ArquivoImportacaoSIM::AP:
        importacaosim::criticarAP(saida, reg, campos, p, r);
        break;
    case ArquivoImportacaoSIM::IR:
        importacaosim::criticarIR(saida, reg, campos, p, r);
        break;
    case ArquivoImportacaoSIM::CR:
        importacaosim::criticarCR(saida, reg, campos, p, r);
        break;
    }
    return saida;
}

// Reads on from the reader's current position to the end. `total` serves the progress display
// alone, so a wrong count would not cut the check short.
QStringList criticarArquivoImportacaoSIM(ArquivoImportacaoSIM a, textfile::Reader& leitor, qint64 total,
                                         const ParametrosImportacaoSIM& p, const ReferenciasImportacaoSIM& r,
                                         ProgressoSIM* progresso)
{
    // The report lines of the first bad lines, the rest counted.
    textfile::BadLinesReport saida;
    const QString status =
        QStringLiteral("Status: Analisando arquivo ") + QLatin1String(importacaosim::arquivo(a).sigla) + QStringLiteral(" Registro ");
    sys::ProgressPace ritmo(total);
    const auto mostrar = [&](qint64 n) { importacaosim::avancar(progresso, status, n, total); };
    for (textfile::Line l; leitor.next(l);) {
        saida.add(criticarLinhaImportacaoSIM(a, l.text, l.number, p, r));
        ritmo.step(l.number, mostrar);
    }
    ritmo.finish(mostrar);
    return saida.lines();
}

CriticasImportacaoSIM criticarImportacaoSIM(db::Transaction& tx, const ParametrosImportacaoSIM& p,
                                            ProgressoSIM* progresso)
{
    CriticasImportacaoSIM c;
    // Returns before the reference tables are queried when there is no file to check.
    if (p.caminhoAP.isEmpty() && p.caminhoIR.isEmpty() && p.caminhoCR.isEmpty())
        return c;
    const ReferenciasImportacaoSIM r = ReferenciasImportacaoSIM::carregar(tx);
    const auto criticar = [&](ArquivoImportacaoSIM a, const QString& caminho, QStringList& destino) {
        if (caminho.isEmpty())
            return;
        textfile::Reader leitor(caminho, kMaxBytesArquivoSIM);
        // The count is an argument, so it is complete before the checking function starts to read
        // from the same reader. `destino` is replaced, and a file without a path leaves its list
        // empty.
        destino = criticarArquivoImportacaoSIM(a, leitor, leitor.countLines(), p, r, progresso);
    };
    criticar(ArquivoImportacaoSIM::AP, p.caminhoAP, c.ap);
    criticar(ArquivoImportacaoSIM::IR, p.caminhoIR, c.ir);
    criticar(ArquivoImportacaoSIM::CR, p.caminhoCR, c.cr);
    return c;
}

ResultadoImportacaoSIM importarArquivosSIM(db::Transaction& tx, const ParametrosImportacaoSIM& p,
                                           ProgressoSIM* progresso)
{
    ResultadoImportacaoSIM res;
    try {
        const db::Value comp = p.competencia(), orgao = p.orgao, unidade = p.unidade;
        // The table names come from fixed lists in the code and are put into the text, since an
        // SQL parameter can stand for a value but not for a table. These three tables name the
        // body and unit columns differently from the two below.
        for (const char* tabela : {"AF_OUT", "FP_OUT", "DS_OUT"})
            tx.execute(QStringLiteral("DELETE FROM %1 WHERE COMP = :COMP AND CD_ORG = :ORG AND CD_UNI = :UNI")
                           .arg(QLatin1String(tabela)),
                       {{QStringLiteral("COMP"), comp}, {QStringLiteral("ORG"), orgao}, {QStringLiteral("UNI"), unidade}});
        // Has to run before the files are stored: otherwise GravadorLinhas would find the keys of
        // the earlier import and skip the same lines as already held. It also runs when no path is
        // given, so that import leaves the body and unit without rows in this competence.
        for (const char* tabela : {"AP_OUT", "CR_OUT"})
            tx.execute(QStringLiteral("DELETE FROM %1 WHERE COMP = :COMP AND C4 = :ORG AND C5 = :UNI")
                           .arg(QLatin1String(tabela)),
                       {{QStringLiteral("COMP"), comp}, {QStringLiteral("ORG"), orgao}, {QStringLiteral("UNI"), unidade}});
        // Empties the table for every competence, body and unit, even when there is no IR file to
        // store.
        tx.execute(QStringLiteral("DELETE FROM IR_OUT"));
        if (!p.caminhoAP.isEmpty())
            importacaosim::gravarArquivo(tx, ArquivoImportacaoSIM::AP, p.caminhoAP, p, progresso, res.agentes, res.agentesExistentes);
        if (!p.caminhoCR.isEmpty())
            importacaosim::gravarArquivo(tx, ArquivoImportacaoSIM::CR, p.caminhoCR, p, progresso, res.concessoes,
                          res.concessoesExistentes);
        if (!p.caminhoIR.isEmpty())
            importacaosim::gravarItens(tx, p.caminhoIR, p, progresso, res.itens);
        // Deletes and inserts are committed together, after the last file, so a failure halfway
        // through does not leave the old rows deleted and the new ones partly stored.
        tx.commitRetaining();
    } catch (...) {
        // Undoes the deletes as well as the inserts, along with uncommitted work the caller had
        // already done in the same transaction. The exception goes on to the caller, so partial
        // counts are not returned.
        tx.rollbackRetaining();
        throw;
    }
    return res;
}

// Adds agents without deleting anything first. Lines whose key the year already holds are left as
// they are and counted in agentesExistentes, so importing the same file twice stores nothing the
// second time.
ResultadoImportacaoSIM importarAgentesSIM(db::Transaction& tx, const ParametrosImportacaoSIM& p,
                                          ProgressoSIM* progresso)
{
    ResultadoImportacaoSIM res;
    // Leaves before the commit, so without a file the caller's transaction is not touched.
    if (p.caminhoAP.isEmpty())
        return res;
    try {
        importacaosim::gravarArquivo(tx, ArquivoImportacaoSIM::AP, p.caminhoAP, p, progresso, res.agentes, res.agentesExistentes);
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    return res;
}

} // namespace sim
