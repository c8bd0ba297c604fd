#pragma once
// The SIM history database side of a generation: clearing a competence, loading the generated
// files back line by line, checking each line's key and relations, the error files of the loads,
// and the key checks the generators ask before writing a record.
//
//   sim::AnalisadorSIM a(dmSim.IBTSIM, raiz, mensagens);
//   a.fano = "2024"; a.fmes = "05"; a.fdiretorio = pasta; a.progresso = &progresso;
//   QString msg;
//   if (!a.VerificaMesAnterior(a.fano, a.fmes, codmun, msg)) { ...show msg...; return; }
//   a.LimparComp(a.fmes, a.fano);
//   ... generators: if (a.VerificaChaveAP(chave)) write the agent ...
//   if (!a.Analisar()) print sim::relatorioErrosSIM(raiz);
//
// Checks answer from the keys of the competence's year, read from the history database once per
// run and kept in memory (the rows stored by the run join them); they give what a lookup on the
// tables gives: text compared as the database compares it (trailing blanks do not count), the
// appointment act number (and the dismissal act number) without regard to letter case.
//
// A run works in the history database's transaction: the clearing and every load are committed
// together at its end; a run that fails (a load error raised) is rolled back whole.

#include "platform/db/Db.h"
#include "platform/textfile/Reader.h"
#include "sim/CriticaSIM.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace data {
class MessageSink;
}

namespace sim {

namespace analisador_detail {
struct Carga;
}

// The agent key without its year: the values as the line carries them.
struct ChaveAgente
{
    QString CD_MUN, EX_ORC, CD_ORG, CD_UNI, NR_CPF, FM_ING, TP_REL, NR_EXP;
};

// The keys of one year of the history, normalised for comparison.
struct ChavesAnoSIM
{
    QSet<QString> ap, cr, ir, af, ds, bs, pn, fp;
    // Bytes held by the keys' text (for the benchmark's account of memory).
    qint64 bytes() const;
};

class AnalisadorSIM
{
public:
    // `sim` is the history database's transaction (kept open: commits retain it); the error files
    // go to `raiz`/bin; messages (rows that could not be stored) to `mensagens`.
    AnalisadorSIM(db::Transaction& sim, QString raiz, data::MessageSink* mensagens);

    QString fano;       // year, four digits
    QString fmes;       // month, two digits
    QString fdiretorio; // folder of the generated files
    ProgressoSIM* progresso = nullptr;

    // Deletes the competence's rows of the eight tables and commits.
    void LimparComp(const QString& mes_in, const QString& ano_in);

    // Loads the competence's files found in `fdiretorio` (AP, DS, IR, CR, FP, AF, then BS, PN),
    // after clearing the competence; true when no line was refused. Every load's error file is
    // rewritten (all seven emptied first). Rows that could not be stored are told once, at the
    // end, with their lines ("CR linha 4"). A load error (a file that cannot be read, an AP or IR
    // row the database refuses) rolls the whole run back and is raised.
    bool Analisar();

    // True when the previous competence of the same year is in FP for this municipality (or the
    // competence is January); else false with the reason in `MsgErro`.
    bool VerificaMesAnterior(const QString& ano, const QString& mes, const QString& sMunicipio, QString& MsgErro);

    // Key checks of the generators: true when the key is free in the year `fano`.
    bool VerificaChaveAP(const ChaveAgente& a);
    bool VerificaChaveCR(const ChaveAgente& a, const QString& CD_ITN);
    bool VerificaChaveIR(const QString& CD_MUN, const QString& CD_ITN); // any year
    bool VerificaChaveDS(const ChaveAgente& a, const QString& NR_EDS);
    bool VerificaChaveBS(const ChaveAgente& a, const QString& tpBnf, const QString& tpBnfcr, const QString& dtConc);
    bool VerificaChavePN(const ChaveAgente& a);

    // The keys of the year as last read (reading them when not yet read).
    const ChavesAnoSIM& chaves();

private:
    bool carregar(const analisador_detail::Carga& c, const QString& caminho, textfile::BadLinesReport& naoGravadas);
    void limpar(const QString& comp);

    db::Transaction& m_sim;
    QString m_raiz;
    data::MessageSink* m_mensagens;
    ChavesAnoSIM m_chaves;
    QString m_anoChaves; // the year m_chaves holds; empty: not read
};

// The analyser's error files, in `raiz`/bin.
QString arquivoErroSIM(const QString& raiz, const QString& codigo);

// The lines of the error report of a run that refused lines: its title, then, for each error
// file present (AP, CR, AF, DS, BS, PN), its heading and its lines.
QStringList relatorioErrosSIM(const QString& raiz);

} // namespace sim
