#pragma once
// The loan partners' margin files of the working competence: the Zetra file (216-character
// lines) and the Quantum Web file (the fields one after the other, as the partner reads them),
// one line per active bond with its consignable margin and card benefit.
//
// The bonds and their margin bases come from one grouped statement: every active bond whose
// posting, bond type and sector exist, with the credits minus debits of its normal pay rows of
// the events counted for the margin (none: no base, both amounts 0). The file goes through the
// fixed-width writer, put in place only when complete.

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "loans/MovimentoConsignado.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Writer.h"

#include <QDate>

#include <functional>
#include <optional>
#include <stdexcept>

namespace loans {

inline const QString kMsgInformeMargem = QStringLiteral("Informe o caminho do arquivo de margens.");
inline const QString kMsgPercentualMargem = QStringLiteral("Informe percentuais de 0 a 100 para a margem e o cartão.");

// A margin run that stopped with a message for the operator (no file).
class RecusaMargens : public std::runtime_error
{
public:
    explicit RecusaMargens(const QString& m) : std::runtime_error(m.toStdString()), m_mensagem(m) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// One active bond as the margin files print it.
struct VinculoMargem
{
    QString matricula, nome, cpf, rg, lotacao, orgao, setor, vinculo, vinculoNome;
    QDate nascimento, admissao;
    bool consigna = false;                // the bond type's CONSIGNA is "S"
    std::optional<sys::Currency> base;    // none: no pay row of a margin event
};

struct MargensVinculo
{
    sys::Currency margem, cartao;
};

// Margin = base x percentage / 100 when the base is zero or more and the bond type allows
// consignment, else 0; card benefit = base x card percentage / 100 when the base is zero or more,
// else 0 (whatever the bond type says). No base: both 0.
MargensVinculo margensDoVinculo(const VinculoMargem& v, sys::Currency percentual, sys::Currency percentualCartao);

QString linhaZetra(const VinculoMargem& v, const MargensVinculo& m);
QString linhaQuantumWeb(const VinculoMargem& v, const MargensVinculo& m);

// Reads the active bonds with their margin bases for the competence (YYYYMM), in registration
// order; returns the number read.
qint64 lerVinculosMargem(db::Transaction& tx, const QString& competencia,
                         const std::function<void(const VinculoMargem&)>& vinculo);

struct ResultadoMargens
{
    qint64 linhas = 0;
};

// The Zetra or Quantum Web margin file to `destino`. RecusaMargens for an empty path;
// textfile::Error for the file.
ResultadoMargens gerarMargensZetraQw(db::Transaction& tx, LayoutMovimento layout, const QString& competencia,
                                     sys::Currency percentual, sys::Currency percentualCartao,
                                     const QString& destino, const std::function<void(qint64)>& progresso = {},
                                     const textfile::Output::Rename& renomear = {});

// ------------------------------------------------------------------ GENP

inline const QString kMsgPercentualInteiro
    = QStringLiteral("O percentual da margem consignável deve ser um número inteiro para o arquivo GENP.");

// "H", the entity's name (50), "RETORNO" (30), the competence YYYYMM, the date YYYYMMDD.
QString headerGenp(const QString& razaoSocial, const QString& competencia, const QDate& hoje);
// "T", the count (10) and the amount text (15), both cut and filled on the left with "0".
QString traillerGenp(qint64 quantidade, const QString& valor);

// One bond (one combination of post and organ in its pay rows) with the sums of all its normal
// pay rows of the competence.
struct VinculoGenp
{
    QString nome, cpf, matricula, cargo, cargoNome, orgao, orgaoNome, banco, agencia, conta;
    QDate admissao;
    QString ingresso; // VINCULOS_TCMCE.F_INGRESSO
    sys::Currency bruto, descontos, salarioBase, horasExtras, irrf, previdencia, faltas, baseMargem;
};

// Margin = p x (base - (social security + income tax)), to four places, + P x base / 12
// + P x base / 3 / 12, with p = P = the whole percentage / 100.
sys::Currency margemGenp(const VinculoGenp& v, int percentual);
// The 532-character detail (longer when a value overflows its uncut field).
QString registroFol(const VinculoGenp& v, sys::Currency margem);

// The personal-data statement of the active bonds that Servidores.csv exports.
QString consultaServidoresGenp();

struct ResultadoGenp
{
    qint64 detalhes = 0;
    sys::Currency somaMargens;
    QString csv, margem; // the files written
};

// Servidores.csv (the personal data of the active bonds, through the CSV export) and margem.txt
// (header, one detail per bond of a bond type that allows consignment, trailer with the count
// and the sum of the margins), both in the folder of `caminho`. RecusaMargens for an empty path
// or a percentage that is not whole, before any file; UMalaDireta::ErroCSV, textfile::Error.
ResultadoGenp gerarMargensGenp(db::Transaction& tx, const QString& competencia, sys::Currency percentual,
                               const QString& caminho, const QDate& hoje, data::MessageSink& mensagens,
                               const std::function<void(qint64)>& progresso = {},
                               const textfile::Output::Rename& renomear = {});

} // namespace loans
