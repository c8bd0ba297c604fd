#pragma once
// The portal register file: a "|"-delimited text file of one competence for the entity's
// transparency and servant portal. TGeradorPortalRH holds the current values of every
// record and turns them into lines; the export run sets a record, takes its line and
// writes it at once.
//
// Line syntax: the four-character code, then "|" and each field's text. Dates are
// "ddmmyyyy" (an absent date 30121899), amounts "############.##" with the Brazilian
// comma (1234,5 / 1000 / ,75), numbers from the database their shortest decimal text
// (1500, 2,5). A "|" inside a value is written as a blank so that it cannot split the
// field.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace integration {

// Texts of the values as the file writes them.
namespace portal {
// "ddmmyyyy"; an invalid (absent) date gives "30121899".
QString data(const QDate& d);
// "dd/mm/yyyy"; empty when absent.
QString dataTexto(const QDate& d);
// "############.##" with "," as decimal mark: 1234,5 1000 ,75 -10 (a zero gives an empty text).
QString valor(sys::Currency v);
// The shortest decimal text with "," as decimal mark: 1500, 2,5, 0,125.
QString numero(sys::Currency v);
// The bond indicator of K050 field 11 from FUNCIONARIO_TCMCE.TR_SERV_PUBLICO (absent: "9").
QString indicadorVinculo(const std::optional<QString>& trServPublico);
// The nomination act type of K050 field 12 from TIPO_EXPED.
QString tipoAto(const std::optional<QString>& tipoExped);
// The schooling text of a GRAU_INSTRUCAO code "01" to "11"; empty for any other.
QString escolaridade(const QString& grauInstrucao);
} // namespace portal

struct Dados0000
{
    QString razaoSocial;
    QString cnpj;
    QString uf;          // the entity's state
    QString codIbge;
    QDate inicio;
    QDate fim;
};

struct DadosK050
{
    QString cnpj;
    QDate inclusao;
    QString matricula, cpf, pisPasep, categoria, nome;
    QDate nascimento, admissao, desligamento;
    std::optional<QString> trServPublico; // null: the bond has no court row
    std::optional<QString> tipoExped;
    QString numExped;
    QDate dataExped;
    QString vinculo, rg, pai, mae, naturalidade, sexo, estadoCivil, nacionalidade, rua, nrua, bairro, cidade;
    QString grauInstrucao;
    QDate emissaoRg;
    QString orgEmissor;
    QDate cadastroPasep;
    QString tituloEleitor, zona, secao, ctps, serieCtps, ufCtps, telefone1, telefone2, conjuge, cpfConjuge;
    QDate nascimentoConjuge;
};

struct DadosK250
{
    QString cnpj, tipoFolha, tipoDecimo, orgao, unidOrc, setor, matricula, competencia;
    QDate pagamento;
    QString cbo, ocorrencia, cargo, nomeCargo, vinculo, nomeVinculo, banco, agencia, conta;
    int depIr = 0;
    int depSf = 0;
    sys::Currency baseIr, baseInss, basePm, baseFgts, salarioBase;
    QString funcao, nivel, horas;
};

struct DadosK300
{
    QString cnpj, tipoFolha, orgao, matricula, competencia, evento;
    sys::Currency valor;
    QString tipoProv, indIr, indInss, referencia;
};

class TGeradorPortalRH
{
public:
    // "|" followed by the text ("|" inside it written as a blank).
    static QString Pipe(const QString& texto);

    void setReg0000(const Dados0000& r);
    void setReg0001(const QString& indicador);
    void setReg0990(int linhas);
    void setRegK001(const QString& indicador);
    void setRegK050(const DadosK050& r);
    void setRegK051(const QString& nome, const QDate& nascimento, const QString& cpfServidor);
    // The VINCULOS columns CODIGO, NOME, RAIS, INFSEFIP, CALC_FGTS, AUTONOMO, DESC_RAT, DESC_PTR, REG_PREV.
    void setRegK060(const QStringList& colunas);
    void setRegK070(const QString& codigo, const QString& nome, const QString& salarioBase, const QString& cbo);
    void setRegK080(const QString& codigo, const QString& nome);
    void setRegK090(const QString& codigo, const QString& ref, const QString& classe);
    void setRegK100(const QDate& inclusao, const QString& orgao, const QString& cnpj, const QString& nome);
    void setRegK110(const QString& unidade, const QString& orgao, const QString& nome);
    void setRegK120(const QString& orgao, const QString& unidade, const QString& setor, const QString& nome);
    // `tipo` is the event's PROVENTOS.TIPO: '+' a credit ("P"), anything else a debit ("D").
    void setRegK150(const QString& cnpj, const QDate& inclusao, const QString& codigo, const QString& nome,
                    QChar tipo);
    void setRegK250(const DadosK250& r);
    void setRegK300(const DadosK300& r);
    void setRegK990(int linhas);
    void setReg9001(const QString& indicador);
    void setReg9900(const QString& registro, int quantidade);
    void setReg9990(int linhas);
    void setReg9999(int linhas);

    QString Reg0000() const { return linha(QStringLiteral("0000"), m_0000); }
    QString Reg0001() const { return linha(QStringLiteral("0001"), m_0001); }
    QString Reg0990() const { return linha(QStringLiteral("0990"), m_0990); }
    static QString RegI001() { return QStringLiteral("I001|1"); }
    static QString RegI990() { return QStringLiteral("I990|2"); }
    QString RegK001() const { return linha(QStringLiteral("K001"), m_K001); }
    QString RegK050() const { return linha(QStringLiteral("K050"), m_K050); }
    QString RegK051() const { return linha(QStringLiteral("K051"), m_K051); }
    QString RegK060() const { return linha(QStringLiteral("K060"), m_K060); }
    QString RegK070() const { return linha(QStringLiteral("K070"), m_K070); }
    QString RegK080() const { return linha(QStringLiteral("K080"), m_K080); }
    QString RegK090() const { return linha(QStringLiteral("K090"), m_K090); }
    QString RegK100() const { return linha(QStringLiteral("K100"), m_K100); }
    QString RegK110() const { return linha(QStringLiteral("K110"), m_K110); }
    QString RegK120() const { return linha(QStringLiteral("K120"), m_K120); }
    QString RegK150() const { return linha(QStringLiteral("K150"), m_K150); }
    QString RegK250() const { return linha(QStringLiteral("K250"), m_K250); }
    QString RegK300() const { return linha(QStringLiteral("K300"), m_K300); }
    QString RegK990() const { return linha(QStringLiteral("K990"), m_K990); }
    static QString RegL001() { return QStringLiteral("L001|1"); }
    static QString RegL990() { return QStringLiteral("L990|2"); }
    QString Reg9001() const { return linha(QStringLiteral("9001"), m_9001); }
    QString Reg9900() const { return linha(QStringLiteral("9900"), m_9900); }
    QString Reg9990() const { return linha(QStringLiteral("9990"), m_9990); }
    QString Reg9999() const { return linha(QStringLiteral("9999"), m_9999); }

private:
    static QString linha(const QString& codigo, const QStringList& campos);

    QStringList m_0000, m_0001, m_0990, m_K001, m_K050, m_K051, m_K060, m_K070, m_K080, m_K090, m_K100, m_K110,
        m_K120, m_K150, m_K250, m_K300, m_K990, m_9001, m_9900, m_9990, m_9999;
};

// The closing constants the portal has always read: 0990 counts five lines, the 9900
// list names 0050 and 0100 (which the file does not hold) and 9990 counts 23 lines.
inline constexpr int kLinhasBloco0 = 5;
inline constexpr int kLinhasBloco9 = 23;

// The twenty 9900 lines' codes, in order, with the count each writes: the counted
// records take theirs from `k050` ... `k300`.
struct Contagens9900
{
    int k050 = 0, k100 = 0, k150 = 0, k250 = 0, k300 = 0;
};
std::vector<std::pair<QString, int>> lista9900(const Contagens9900& c);

} // namespace integration
