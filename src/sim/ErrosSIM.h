#pragma once
// The competence's error file of the SIM critiques and the block every critique writes in it.
//
//   ErrosSIM arquivo(ErrosSIM::caminho(raiz, "2024", "05"));   // the old file is removed now
//   BlocoCritica bloco(arquivo, "Arquivo AP", ano, mes, versao, "   Total de funcionários: ");
//   bloco.iniciar();
//   bloco.novaUnidade(cabecalho);
//   bloco.achado({"   Erro: ..."}, efeitoE, /*espacoDepois*/ true);
//   bloco.fimUnidade();
//   bloco.terminar();
//   arquivo.concluir();                                          // the new file takes its place
//
// The file is Windows-1252 text with CR LF ends; a spacer line holds one carriage return before
// its CR LF. It is written beside its place and put there whole by concluir(): a run that fails
// leaves no file of the competence (the old one was removed when the run began).

#include "platform/textfile/Writer.h"

#include <QString>
#include <QStringList>

namespace sim {

class ErrosSIM
{
public:
    // root + "bin/Erros_sim" + ano + mes + ".txt".
    static QString caminho(const QString& raiz, const QString& ano, const QString& mes);

    // Removes the competence's old file and starts the new one. textfile::Error when the old
    // file cannot be removed or the new one cannot be started.
    explicit ErrosSIM(const QString& caminho);

    void linha(const QString& texto);
    void espacador();
    // Puts the file in place, replacing whatever is there.
    void concluir();

    const QString& caminhoArquivo() const { return m_caminho; }

private:
    QString m_caminho;
    textfile::Output m_saida;
    textfile::Writer* m_writer = nullptr;
};

// What a finding does to the run and to its unit.
struct Efeito
{
    bool resultado = false; // raises the critique's result flag
    bool erro = false;      // adds one to the error count
    bool aviso = false;     // adds one to the warning count
    bool avisoRun = false;  // raises the run's warning flag
    bool marca = false;     // marks the unit
};

inline constexpr Efeito kE{true, true, false, false, true};
inline constexpr Efeito kENaoMarca{true, true, false, false, false};
inline constexpr Efeito kW{false, false, true, true, true};
// ER and SR: counted and marked, never raising the result.
inline constexpr Efeito kContado{false, true, false, false, true};

class BlocoCritica
{
public:
    // `literal` is the critique's own literal ("Arquivo AP"); `rotuloTotal` its total label.
    BlocoCritica(ErrosSIM& arquivo, const QString& literal, const QString& ano, const QString& mes,
                 const QString& versao, const QString& rotuloTotal, bool& avisoRun);

    // Lines 1 to 4 of the block.
    void iniciar();
    // A unit begins: its mark and header state cleared; `cabecalho` is written before its
    // first finding (empty: the critique has no unit header).
    void novaUnidade(const QString& cabecalho);
    // A unit ends: counted when marked.
    void fimUnidade();

    // A finding: the unit header when due (followed by a spacer when `espacoAposCabecalho`),
    // the lines, a spacer when `espacoDepois`, then the effect.
    void achado(const QStringList& linhas, const Efeito& efeito, bool espacoDepois = false,
                bool espacoAposCabecalho = false);
    // The unit header now, when not yet written (a finding that writes it apart).
    void cabecalho(bool espacoApos);
    // Lines that belong to no unit and change no count.
    void livre(const QString& texto) { m_arquivo.linha(texto); }
    void espacador() { m_arquivo.espacador(); }

    // Lines 6 to 9 of the block.
    void terminar();

    bool resultado() const { return m_resultado; }
    int erros() const { return m_erros; }
    int avisos() const { return m_avisos; }
    int unidades() const { return m_unidades; }

private:
    void aplicar(const Efeito& efeito);

    ErrosSIM& m_arquivo;
    QString m_literal, m_ano, m_mes, m_versao, m_rotuloTotal;
    bool& m_avisoRun;
    QString m_cabecalho;
    bool m_cabecalhoEscrito = false;
    bool m_marcada = false;
    bool m_resultado = false;
    int m_erros = 0, m_avisos = 0, m_unidades = 0;
};

// The header of a unit that is a bond: the registration's first six characters, "-", the
// characters from the seventh (at most seven), " ", the person's name.
QString cabecalhoVinculo(const QString& matricula, const QString& nome);

// True when `valor` is not empty and occurs in `lista` ("_A_D_P_C_").
bool naLista(const QString& valor, const QString& lista);

} // namespace sim
