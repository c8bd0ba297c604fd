#pragma once
// The agents' payroll values file AF of a SIM competence (record 959): one line per agent bond,
// court payroll category, event category and court item, written only when the competence's FP
// file holds the payroll of its organ, unit, category and emission date.
//
//   sim::registrosAF(fonte, p, folhasDoFP, nome, [&](const sim::RegistroAF& r) { ... }, &mensagem);
//
// The pay rows are read in one grouped statement; the 13th-salary advance and the year's
// maternity-leave twelfth per registration in one statement each; the FP file is read once. The
// lines go to the file as they come: nothing grows with the number of agents but those two maps.

#include "sim/FolhasPagamentoSIM.h"

#include <QSet>

#include <functional>

namespace sim {

// The payrolls an FP file holds, as the AF lines compare them: budget version, organ and unit
// zero-filled to 2, year, month, category and emission date "YYYYMMDD".
class FolhasDoFP
{
public:
    FolhasDoFP() = default;
    // The lines of an FP file, split as every reader of SIM files splits them.
    explicit FolhasDoFP(const QStringList& linhas);
    // Takes one line of an FP file (the readers hand them over as they read them, keeping none).
    void incluir(const QString& linha);
    // Reads the FP file; textfile::Error with the operator's message when it cannot be read.
    static FolhasDoFP ler(const QString& caminho);
    // The same from the file's bytes.
    static FolhasDoFP dosBytes(const QByteArray& bytes);
    bool contem(const QString& versao, const QString& orgao, const QString& unidade, const QString& ano,
                const QString& mes, const QString& tipo, const QDate& emissao) const;

private:
    QSet<QString> m_chaves;
};

// The AF file's selection: the competence's pay rows by agent bond, category and item.
std::vector<LeituraSIM> leiturasAF(const ParametrosGeracao& p);

// The AF records of the competence whose payroll `fp` holds, handed to `receber` one by one in
// the file's order. A court payroll type outside N, C, O and D stops the generation with "Campo
// tipo de Folha com valor inválido contate o suporte" in `mensagem`; the records found before it
// have been handed over.
void registrosAF(const FonteGerador& f, const ParametrosGeracao& p, const FolhasDoFP& fp, const QString& nomeArquivo,
                 const std::function<void(const RegistroAF&)>& receber, QString* mensagem = nullptr);
// The same records gathered (a small competence's, as the tests read them).
std::vector<RegistroAF> registrosAF(const FonteGerador& f, const ParametrosGeracao& p, const FolhasDoFP& fp,
                                    const QString& nomeArquivo, QString* mensagem = nullptr);

// Writes the AF file at `caminho` from the FP file the same run wrote in the SIM folder (the
// file stays, empty, when no line qualifies).
void processaAGPF(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho);

} // namespace sim
