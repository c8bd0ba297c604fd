#pragma once
// What the stages of the SIM files built from the integration tables share, and their callers
// (IntegracaoSIM.h) do not see: the keys, the run's reads opened ahead and their progress, the
// month's items and the agents' register as the generators walk them, the record a line is
// written from, and the run's shared reads. Included only by IntegracaoSIM*.cpp.

#include "sim/IntegracaoSIM.h"

#include "data/ChaveMatricula.h"
#include "data/ContribuicoesFolha.h"
#include "data/FuncaoGeral.h"
#include "data/OrdemBanco.h"
#include "integration/TDmIntegra.h"
#include "platform/dataset/Dataset.h"
#include "platform/system/BlocosTemporarios.h"
#include "platform/textfile/Writer.h"
#include "platform/system/ChavesEscritas.h"
#include "platform/system/OrdenacaoExterna.h"
#include "sim/LeituraGeradores.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sim {

namespace integracao_detail {

using sys::Currency;

const QChar kSep(0x1f);

// Keys, dates and the small pieces every stage uses (IntegracaoSIM1Chaves.cpp).
QString data8(const db::Value& v);
QString chave(std::initializer_list<QString> partes);
void anexarChave(QByteArray& k, QStringView parte);
const QByteArray& chaveUtf8(QByteArray& k, std::initializer_list<QStringView> partes);
QString compIntegracao(const ParametrosIntegracao& p);
QString comoBanco(const db::Value& v);
void copiarTexto(QString& destino, QStringView texto);
FuncaoGeral::SqlParams anoMes(const QString& ano, const QString& mes);
QString matricula7(const QString& cdmatricul);
sys::BlocosTemporarios::Falha falhaArquivoTemporario(QString deQue);
ParametrosIntegracao comDias(ParametrosIntegracao p);
QString dataEmissao(const ParametrosIntegracao& p, const QString& tpFol);
QString campo(const ds::Dataset& d, const char* nome);
void guardar(ds::Dataset& d, const char* nome, const QString& valor);

using Abertura = LeitorGerador::Abertura;

// Long reads opened before they are asked for, so that they are read side by side and while the
// generators work on what they read before: each is taken by the first reader of the same
// statement and values (a reader finding none opens its own, ahead too). Once one of them cannot
// go ahead (the transaction has changed something not yet committed), no more are opened before
// they are asked for: each would then be read on the caller's connection anyway.
class LeiturasAbertas
{
public:
    void abrir(const ContextoIntegracao& c, const QString& sql, const FuncaoGeral::SqlParams& params)
    {
        if (m_semAdiante)
            return;
        for (const Aberta& a : m_abertas)
            if (a.sql == sql && a.params == params)
                return;
        auto q = std::make_unique<LeitorGerador>(c.tx, c.env, sql, params, Abertura::Adiante);
        (q->adiante() ? m_adiante : m_semAdiante) = true;
        m_abertas.push_back({sql, params, std::move(q)});
    }
    // The reader opened for the statement and values, or a new one opened ahead.
    std::unique_ptr<LeitorGerador> tomar(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& sql,
                                         const FuncaoGeral::SqlParams& params)
    {
        for (auto a = m_abertas.begin(); a != m_abertas.end(); ++a)
            if (a->sql == sql && a->params == params) {
                std::unique_ptr<LeitorGerador> q = std::move(a->leitor);
                m_abertas.erase(a);
                return q;
            }
        return std::make_unique<LeitorGerador>(tx, env, sql, params, Abertura::Adiante);
    }
    // Whether the reads opened here went ahead.
    bool adiante() const { return m_adiante; }

private:
    struct Aberta
    {
        QString sql;
        FuncaoGeral::SqlParams params;
        std::unique_ptr<LeitorGerador> leitor;
    };
    std::vector<Aberta> m_abertas;
    bool m_adiante = false, m_semAdiante = false;
};

// The run's reads opened ahead (in its shared reads), if any.
LeiturasAbertas* abertas(const ContextoIntegracao& c);

std::unique_ptr<LeitorGerador> leituraLonga(const ContextoIntegracao& c, const QString& sql,
                                            const FuncaoGeral::SqlParams& params);

// Progress "<label><n> de <total>" with the gauge; pending messages go through in the sink.
struct Progresso
{
    ProgressoSIM* sink;
    QString rotulo;
    int total = 0;
    QString texto = {}; // the label's text, built in the same buffer from row to row
    void passo(int n)
    {
        if (!sink)
            return;
        texto.truncate(0);
        texto += rotulo;
        anexarNumero(n);
        texto += QStringLiteral(" de ");
        anexarNumero(total);
        sink->status(texto);
        sink->posicao(n, total);
    }
    void anexarNumero(int n)
    {
        char16_t digitos[12];
        int i = 12;
        qint64 v = n < 0 ? -qint64(n) : qint64(n);
        do {
            digitos[--i] = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v > 0);
        if (n < 0)
            digitos[--i] = u'-';
        texto += QStringView(digitos + i, 12 - i);
    }
};

using geradores::comTotal;

// A selection read with its gauge: with a progress display the number of rows rides on the rows
// (TOTAL_LINHAS: comTotal around the whole selection, or, `contada`, already in it, counted on
// its few integration rows before the register is joined), so the selection is not run a second
// time to be counted; without one, the selection alone.
class LeituraContada
{
public:
    LeituraContada(const ContextoIntegracao& c, const QString& selecao, const FuncaoGeral::SqlParams& params,
                   const QString& rotulo, bool contada = false)
        : m_q(leituraLonga(c, texto(c, selecao, contada), params)), m_prog{c.progresso, rotulo}
    {
    }
    // A selection whose number of rows is known already.
    LeituraContada(const ContextoIntegracao& c, const QString& selecao, const FuncaoGeral::SqlParams& params,
                   const QString& rotulo, int total)
        : m_q(leituraLonga(c, selecao, params)), m_prog{c.progresso, rotulo, total}, m_total(true)
    {
    }
    // The statement read for a selection (read long, ahead).
    static QString texto(const ContextoIntegracao& c, const QString& selecao, bool contada = false)
    {
        return c.progresso && !contada ? comTotal(selecao) : selecao;
    }
    bool next()
    {
        if (!m_q->next())
            return false;
        if (m_n == 0 && m_prog.sink && !m_total)
            m_prog.total = int(m_q->i(QStringLiteral("TOTAL_LINHAS")));
        m_prog.passo(++m_n);
        return true;
    }
    const LeitorGerador& q() const { return *m_q; }

private:
    std::unique_ptr<LeitorGerador> m_q;
    Progresso m_prog;
    bool m_total = false;
    int m_n = 0;
};

// INTEGRAFOL220 of the year: secretariat and sector -> court organ and unit (the latest row).
class Setores220
{
public:
    Setores220(const ContextoIntegracao& c, const QString& ano);
    std::pair<QString, QString> de(const QString& secreta, const QString& setor) const
    {
        return m_codigos.value(secreta + kSep + setor);
    }

private:
    QHash<QString, std::pair<QString, QString>> m_codigos;
};

// The pay events with their court data, by event code.
struct Evento
{
    bool existe = false;
    bool temTcm = false;
    QString nome, tipo, cprov, infTcm, cdTcm, classificacao, tAmparo, numAmparo, numDecreto;
    db::Value dataAmparo, dataPubliAmp, dataDecreto, dtaPubliDecreto;
};

class Eventos
{
public:
    explicit Eventos(const ContextoIntegracao& c);
    // The event of an item code of the integration (empty when the text is no event code).
    Evento de(const QString& item) const
    {
        bool ok = false;
        const qint64 codigo = item.trimmed().toLongLong(&ok);
        return ok ? m_eventos.value(codigo) : Evento();
    }

private:
    QHash<qint64, Evento> m_eventos;
};

QString codigoItemIntegracao(const ParametrosIntegracao& p, const Evento& e, const QString& item);

// The registrations with class-"O" items, each held once as its UTF-8 bytes in a compact set
// (equal as the texts are: no case or blanks ignored).
class MatriculasO
{
public:
    void insert(QStringView matricula) { m_chaves.inserir(utf8(matricula)); }
    bool contains(QStringView matricula) const { return m_chaves.contem(utf8(matricula)); }

private:
    QByteArrayView utf8(QStringView matricula) const
    {
        m_chave.truncate(0);
        sys::anexarUtf8(m_chave, matricula);
        return m_chave;
    }

    sys::ChavesEscritas m_chaves;
    mutable QByteArray m_chave;
};

// What the items of the competence's month (INTEGRAFOL540, any year) give the generators: the
// registrations (second character on) with class-"O" items, and the distinct item codes in the
// database's order (as DISTINCT ... ORDER BY gave them). Worked out from the one plain read of
// the month's items (ItensCompetencia), instead of a read for each and the database's sort.
struct ItensDoMes
{
    MatriculasO classeO;
    QStringList codigos;
};

// The file of a generator: AP, IR and CR leave none without a line, FP and AF always one.
class Arquivo
{
public:
    Arquivo(QString caminho, bool semLinhaRemove) : m_caminho(std::move(caminho)), m_remove(semLinhaRemove) {}
    void escrever(const QString& linha)
    {
        if (!m_writer)
            m_writer = &m_saida.open(m_caminho);
        m_writer->write(linha);
        ++m_linhas;
    }
    void concluir()
    {
        if (!m_writer && m_remove) {
            geradores::gravarOuRemover({}, m_caminho);
            return;
        }
        if (!m_writer)
            m_saida.open(m_caminho);
        m_saida.commit();
    }

private:
    QString m_caminho;
    bool m_remove;
    textfile::Output m_saida;
    textfile::Writer* m_writer = nullptr;
    int m_linhas = 0;
};

// The register columns of an agent, as the outer joins of the bond VF to its person F
// (F.MATRICULA = VF.CD_FUNCIONA) and to its court data FT (FT.MATRICULA = VF.MATRICULA) gave
// them, the three tables read apart by CadastroAgentes below; the sector's reporting flag and
// the post's occupation code from SETOR and CARGOS, each read once, and the town from MUNICIPIO,
// once for each code the persons have, as outer joins on their keys gave them. The post's court
// occupation code comes from CbosTcm.
enum ColunaCadastro : int {
    kMatricula, kPessoa, kHoraSem, kDataDeslig, kCpf, kNome, kMae, kPai, kDataNasc, kRg, kOrgEmissor, kRgUf,
    kTituloEleitor, kEstadoCivil, kGrauInstrucao, kSexo, kTelefone, kRua, kNumeroRua, kCep, kPis, kTipoPis,
    kNumExped, kTipoExped, kDataExped, kTipoAmparo, kNumAmparo, kDataAmparo, kDataPubliAmparo, kDataPosse,
    kIngresso, kTrServPublico, kSitFunc, kRegFunc, kRegPrev, kTipoCargo,
    // read through the small tables
    kSetorInf, kMunicipio, kUf, kCbo,
    kCargo, kHorasTrab, kColunasCadastro
};

// The agents' register and the dependants (IntegracaoSIM3Cadastro.cpp): the selections the run
// opens ahead, and the counts and posts AP takes.
extern const QString kSelecaoVinculos;
extern const QString kSelecaoPessoas;
extern const QString kSelecaoDadosTcm;
extern const QString kSelecaoDependentes;
FuncaoGeral::SqlParams parametrosDependentes(const ParametrosIntegracao& p);
QHash<std::int64_t, int> dependentesSalarioFamilia(const ContextoIntegracao& c, const ParametrosIntegracao& p);

// The court occupation code (CBO_TCM.NR_CBO) of each post, through its court data
// (CARGOS_TCMCE), read once instead of by a sub-select on every agent row (which cost as much as
// the rest of the agent's register): a post with several court rows takes the first one, in the
// order of the court rows' index on the post that the sub-select walked.
using CbosTcm = QHash<qint64, QString>;

CbosTcm cbosTcm(const ContextoIntegracao& c);

// One register row of an agent as CadastroAgentes keeps it: each column's text as the lines take it
// (trimmed; a date as data8), in one block of UTF-16 after the columns' null flags and ends,
// read in place.
class LinhaCadastro
{
public:
    LinhaCadastro() = default;
    explicit LinhaCadastro(QByteArray bloco) : m_bloco(std::move(bloco))
    {
        if (m_bloco.size() < kCabecalho)
            danificado();
        std::memcpy(&m_nulos, m_bloco.constData(), sizeof m_nulos);
        std::memcpy(m_fins.data(), m_bloco.constData() + sizeof m_nulos, sizeof m_fins);
        const qsizetype unidades = (m_bloco.size() - kCabecalho) / qsizetype(sizeof(char16_t));
        quint32 anterior = 0;
        for (const quint32 fim : m_fins) {
            if (fim < anterior || fim > quint32(unidades))
                danificado();
            anterior = fim;
        }
    }
    QStringView t(int coluna) const
    {
        const quint32 inicio = coluna == 0 ? 0 : m_fins[std::size_t(coluna - 1)];
        const auto* texto = reinterpret_cast<const char16_t*>(m_bloco.constData() + kCabecalho);
        return QStringView(texto + inicio, qsizetype(m_fins[std::size_t(coluna)] - inicio));
    }
    QString s(int coluna) const { return t(coluna).toString(); }
    bool nulo(int coluna) const { return (m_nulos >> coluna) & 1U; }
    // A whole number's column (0 for null, as a null value reads).
    qint64 i(int coluna) const { return nulo(coluna) ? 0 : t(coluna).toLongLong(); }

    // The size of the block at the start of `bytes` (blocks written one after another).
    static qsizetype tamanho(QByteArrayView bytes)
    {
        if (bytes.size() < kCabecalho)
            danificado();
        quint32 fim = 0;
        std::memcpy(&fim, bytes.data() + kCabecalho - qsizetype(sizeof fim), sizeof fim);
        const qsizetype n = kCabecalho + qsizetype(fim) * qsizetype(sizeof(char16_t));
        if (n > bytes.size())
            danificado();
        return n;
    }

    // The block of a row: `textos` and `nulos` by column.
    static void montar(QByteArray& bloco, const std::array<QStringView, kColunasCadastro>& textos, quint64 nulos)
    {
        std::array<quint32, kColunasCadastro> fins{};
        quint32 fim = 0;
        for (int c = 0; c < kColunasCadastro; ++c)
            fins[std::size_t(c)] = fim += quint32(textos[std::size_t(c)].size());
        bloco.resize(kCabecalho + qsizetype(fim) * qsizetype(sizeof(char16_t)));
        char* p = bloco.data();
        std::memcpy(p, &nulos, sizeof nulos);
        std::memcpy(p + sizeof nulos, fins.data(), sizeof fins);
        p += kCabecalho;
        for (const QStringView& t : textos) {
            if (t.isEmpty())
                continue; // a null text has no characters to copy (nor a pointer to copy from)
            std::memcpy(p, t.utf16(), std::size_t(t.size()) * sizeof(char16_t));
            p += t.size() * qsizetype(sizeof(char16_t));
        }
    }

    [[noreturn]] static void danificado()
    {
        throw std::runtime_error("O arquivo temporário do cadastro dos agentes está danificado.");
    }

private:
    static_assert(kColunasCadastro <= 64, "one null flag a column in 64 bits");
    static constexpr qsizetype kCabecalho = qsizetype(sizeof(quint64) + kColunasCadastro * sizeof(quint32));

    QByteArray m_bloco;
    quint64 m_nulos = ~quint64(0);
    std::array<quint32, kColunasCadastro> m_fins{};
};

// The blocks of a temporary file read through a window of it: the register's walks ask for
// blocks mostly in the order they were written, so one read of the file serves the blocks that
// follow instead of one read each. A block outside the window reads the window anew from it.
class JanelaBlocos
{
public:
    explicit JanelaBlocos(sys::BlocosTemporarios& blocos) : m_blocos(blocos) {}
    // Each block written, so that a window never reaches past the file's end.
    const sys::BlocosTemporarios::Lugar& escrito(const sys::BlocosTemporarios::Lugar& lugar)
    {
        m_fim = std::max(m_fim, lugar.inicio + lugar.tamanho);
        return lugar;
    }
    // A block written before; valid until the next call.
    QByteArrayView ler(const sys::BlocosTemporarios::Lugar& lugar)
    {
        if (lugar.inicio < m_inicio || lugar.inicio + lugar.tamanho > m_inicio + m_janela.size()) {
            // Asked on in the file's order (up to a window past this one): a window's worth read
            // from there; asked elsewhere, the block alone (a window read for each block asked out
            // of order would copy the window for every one).
            const qint64 fimDaJanela = m_inicio + m_janela.size();
            const bool adiante = lugar.inicio >= fimDaJanela && lugar.inicio < fimDaJanela + kJanela;
            const qint64 tamanho = adiante || m_janela.isEmpty()
                ? std::max<qint64>(lugar.tamanho, std::min(kJanela, m_fim - lugar.inicio))
                : lugar.tamanho;
            m_janela = m_blocos.ler({lugar.inicio, qint32(tamanho)});
            m_inicio = lugar.inicio;
        }
        return QByteArrayView(m_janela).sliced(lugar.inicio - m_inicio, lugar.tamanho);
    }

private:
    static constexpr qint64 kJanela = 16 * 1024;
    sys::BlocosTemporarios& m_blocos;
    QByteArray m_janela;
    qint64 m_inicio = 0, m_fim = 0;
};

// What the concession and item lines take of a bond's register row: the person's CPF, the court
// data's form of entry, relation, act with its kind and date, the weekly hours, the sector's
// reporting flag.
struct DadosVinculo
{
    QString cpf, ingresso, vinculo, ato, tipoAto, dataAto, horas, setorInf;
};

// Every bond's register rows, read once and kept in a temporary file, found by registration as
// the database's equality compares it (data::ChavesMatricula); the memory holds only where each
// registration's rows lie (one after another) and the small tables' few columns. The join of the
// bond to its person and court rows is made here: the bonds by person and the persons by number
// are read side by side, the court rows before them, kept in a temporary file of their own by
// registration (the join had the database look both up in their indexes for every bond, which
// cost more than the three plain reads). The agents' selection walks the paid bonds in sector
// and registration order: the register joined to them in that order had the database read its
// pages again and again once they outgrew its cache. The sector, town and post are looked up
// here too. Each column is made into the text the lines take once, as it is read (a person's
// once for all its bonds). The concession and item lines read the same rows (vinculos), so the
// register is read once for the run.
class CadastroAgentes
{
public:
    explicit CadastroAgentes(const ContextoIntegracao& c);
    // The register rows of a registration in the order the join gave them; the row of nulls
    // when no bond has it, as the outer join gave. Valid until the next call of de or vinculos.
    const std::vector<LinhaCadastro>& de(QStringView matricula);
    // The concession and item lines' part of a registration's rows (at least one: empty values
    // when no bond has it, as the outer join gave). The walks ask for one bond's rows several
    // times in a row, so the last answer is kept.
    const std::vector<DadosVinculo>& vinculos(QStringView matricula);
    // The own-scheme settings of the bond with a registration; none when no bond has it.
    const data::VinculoContribuicao* contribuicao(QStringView matricula);
    // The functional situations of a registration's court rows in the order read (trailing
    // blanks dropped; the null ones left out), each given to `f`.
    template <class F>
    void situacoes(QStringView matricula, F&& f)
    {
        const std::optional<std::uint64_t> chave = m_chaves.procurar(matricula);
        const CadeiaSituacoes* k = chave ? m_cadeiasSituacoes.procurar(*chave) : nullptr;
        for (quint32 e = k ? k->primeiro : 0; e; e = m_situacoes[e - 1].proximo)
            f(m_textosSituacoes[m_situacoes[e - 1].texto]);
    }

private:
    sys::BlocosTemporarios m_blocos;
    JanelaBlocos m_janela{m_blocos};
    data::ChavesMatricula m_chaves;
    data::PorChave<sys::BlocosTemporarios::Lugar> m_lugares; // a registration's rows, one after another
    LinhaCadastro m_nula;
    std::vector<LinhaCadastro> m_linhas;
    bool m_temUltima = false;
    QString m_ultimaChave;
    std::vector<DadosVinculo> m_ultima;
    // For the pension sums: the bonds' own-scheme settings, the court rows' situations.
    data::PorChave<data::VinculoContribuicao> m_contribuicoes;
    struct SituacaoLida
    {
        quint32 texto, proximo; // in m_textosSituacoes; the next one's place in m_situacoes + 1 (0: none)
    };
    struct CadeiaSituacoes
    {
        quint32 primeiro = 0, ultimo = 0; // places in m_situacoes + 1
    };
    std::vector<QString> m_textosSituacoes;
    std::vector<SituacaoLida> m_situacoes;
    data::PorChave<CadeiaSituacoes> m_cadeiasSituacoes;
};

// The bonds paid in the competence (INTEGRAFOL500): secretariat, sector and registration from
// its second character on, distinct and in that order, as "SELECT DISTINCT ... ORDER BY 1, 2, 3"
// gave them. Worked out here from the table's plain rows (three short keys a bond, packed as
// UTF-8): the database's sort of them held some 700 bytes a bond while the run lasted.
class BondsPagos
{
public:
    enum Coluna { kSecreta, kSetor, kMat, kColunas };

    // Read alone, or taken from the run's shared read of INTEGRAFOL500 (IntegracaoSIM2Itens.cpp).
    BondsPagos(const ContextoIntegracao& c, const ParametrosIntegracao& p);
    BondsPagos() = default;
    // A row of INTEGRAFOL500 (the registration from its second character on); ordenar() once
    // all are in.
    void adicionar(const db::Value& secreta, const db::Value& setor, const QString& mat)
    {
        if (m_textos.size() > qsizetype(std::numeric_limits<quint32>::max() - 3 * 255))
            throw std::length_error("vínculos pagos demais na tabela de integração INTEGRAFOL500");
        Chave k;
        k.inicio = quint32(m_textos.size());
        const QString textos[kColunas] = {secreta.toString(), setor.toString(), mat};
        for (int i = 0; i < kColunas; ++i) {
            const QByteArray t = textos[i].toUtf8();
            k.tamanho[std::size_t(i)] = quint8(std::min<qsizetype>(t.size(), 255));
            m_textos += QByteArrayView(t).first(k.tamanho[std::size_t(i)]);
        }
        m_chaves.push_back(k);
    }
    void ordenar()
    {
        std::sort(m_chaves.begin(), m_chaves.end(), [this](const Chave& a, const Chave& b) { return comparar(a, b) < 0; });
        // Rows the database holds equal are next to each other now: the first stays.
        m_chaves.erase(std::unique(m_chaves.begin(), m_chaves.end(),
                                   [this](const Chave& a, const Chave& b) { return comparar(a, b) == 0; }),
                       m_chaves.end());
        m_chaves.shrink_to_fit();
        m_textos.squeeze();
    }
    int size() const { return int(m_chaves.size()); }
    QString texto(int linha, Coluna coluna) const
    {
        return QString::fromUtf8(bytes(m_chaves[std::size_t(linha)], coluna)).trimmed();
    }

private:
    struct Chave
    {
        quint32 inicio = 0;
        std::array<quint8, kColunas> tamanho{};
    };
    QByteArrayView bytes(const Chave& k, int coluna) const
    {
        qsizetype inicio = k.inicio;
        for (int i = 0; i < coluna; ++i)
            inicio += k.tamanho[std::size_t(i)];
        return QByteArrayView(m_textos).sliced(inicio, k.tamanho[std::size_t(coluna)]);
    }
    int comparar(const Chave& a, const Chave& b) const
    {
        for (int i = 0; i < kColunas; ++i)
            if (const int d = data::compararUtf8ComoBanco(bytes(a, i), bytes(b, i)))
                return d;
        return 0;
    }

    QByteArray m_textos;
    std::vector<Chave> m_chaves;
};

// A record of a SIM record set filled and written without going through the record set: its
// fields as the record set declares them (names, widths, text or number columns), a value cut to
// its field's width when stored, the line as GeraLinha writes the record set's current record.
// Its texts are kept from record to record (no allocation once they have grown). For record
// sets of text fields only (no amount).
class RegistroSIM
{
public:
    explicit RegistroSIM(const ds::Dataset& d)
    {
        for (int i = 0; i < d.fieldCount(); ++i) {
            const ds::Field& f = d.field(i);
            if (f.kind() != ds::FieldKind::Text)
                throw std::logic_error("RegistroSIM: campo não textual " + f.name().toStdString());
            m_campos.push_back({f.name(), f.size(), f.tag() == TDmIntegra::kTexto});
        }
        m_valores.resize(m_campos.size());
    }
    int indice(const char* nome) const
    {
        for (std::size_t i = 0; i < m_campos.size(); ++i)
            if (m_campos[i].nome == QLatin1String(nome))
                return int(i);
        throw std::invalid_argument(std::string("RegistroSIM: campo desconhecido ") + nome);
    }
    // `valor` cut to the field's width.
    QStringView cortar(int campo, QStringView valor) const
    {
        const int largura = m_campos[std::size_t(campo)].largura;
        return largura > 0 ? valor.left(largura) : valor;
    }
    void guardar(int campo, QStringView valor)
    {
        copiarTexto(m_valores[std::size_t(campo)], cortar(campo, valor));
    }
    // A field's text by index, or by a name given as a string literal (found by the literal's
    // address after the first time), as the checks ask for them.
    const QString& valor(int campo) const { return m_valores[std::size_t(campo)]; }
    QString porNome(const char* nome)
    {
        const auto valorEm = [this](std::size_t k) {
            m_proximo = k + 1;
            const int i = m_porNome[k].second;
            return i >= 0 ? m_valores[std::size_t(i)] : QString();
        };
        // The checks ask in the same order record after record: the name after the last one
        // asked is tried first.
        if (m_proximo < m_porNome.size() && m_porNome[m_proximo].first == nome)
            return valorEm(m_proximo);
        for (std::size_t k = 0; k < m_porNome.size(); ++k)
            if (m_porNome[k].first == nome)
                return valorEm(k);
        int i = -1;
        for (std::size_t k = 0; k < m_campos.size(); ++k)
            if (m_campos[k].nome == QLatin1String(nome))
                i = int(k);
        m_porNome.emplace_back(nome, i);
        return valorEm(m_porNome.size() - 1);
    }
    // The record's line into `linha`: a text field quoted and blank-padded to its width, a
    // number field zero-filled on the left.
    void linha(QString& linha) const
    {
        qsizetype tamanho = qsizetype(m_campos.size()) - 1;
        for (std::size_t i = 0; i < m_campos.size(); ++i)
            tamanho += std::max<qsizetype>(m_campos[i].largura, m_valores[i].size()) + (m_campos[i].texto ? 2 : 0);
        linha.truncate(0);
        linha.resize(tamanho);
        QChar* p = linha.data();
        for (std::size_t i = 0; i < m_campos.size(); ++i) {
            const Campo& c = m_campos[i];
            const QString& v = m_valores[i];
            if (i > 0)
                *p++ = u',';
            const qsizetype falta = std::max<qsizetype>(qsizetype(c.largura) - v.size(), 0);
            if (c.texto)
                *p++ = u'"';
            else
                p = std::fill_n(p, falta, QChar(u'0'));
            p = std::copy_n(v.constData(), v.size(), p);
            if (c.texto) {
                p = std::fill_n(p, falta, QChar(u' '));
                *p++ = u'"';
            }
        }
    }

private:
    struct Campo
    {
        QString nome;
        int largura;
        bool texto;
    };
    std::vector<Campo> m_campos;
    std::vector<QString> m_valores;
    std::vector<std::pair<const char*, int>> m_porNome;
    std::size_t m_proximo = 0; // in m_porNome: the name after the last one asked
};

// The 13th-salary advance of each bond (registration padded to 7): over the payrolls of code
// 'DF', of codes 'DF' and 'NO', and of every payroll of the competence.
struct Adiantamento
{
    Currency df, dfNo, todas;
};

// The advances (IntegracaoSIM8GeraFP.cpp), read once for FP and AF.
extern const QString kSelecaoAdiantamentos;
QHash<QString, Adiantamento> adiantamentos(const ContextoIntegracao& c, const ParametrosIntegracao& p);

// One text column of a long read, its bytes numbered as they come (the row before's checked
// first): the same bytes read again are the same text, so what the caller makes of a text is
// worked out once for each number.
class BytesLidos
{
public:
    static constexpr quint32 kNulo = std::numeric_limits<quint32>::max();
    // `numerar` off: only the row before's bytes are compared (every number is 0).
    explicit BytesLidos(bool numerar = true) : m_numerar(numerar) {}
    // The number of column `coluna`'s bytes in this row (0, 1, ... in the order first met);
    // kNulo for a null.
    quint32 ler(const LeitorGerador& q, int coluna)
    {
        const std::optional<QByteArrayView> b = q.bytes(coluna);
        m_nova = false;
        m_mudou = true;
        if (!b) {
            m_numero = kNulo;
            m_anterior.truncate(0);
            return kNulo;
        }
        if (m_numero != kNulo && QByteArrayView(m_anterior) == *b) {
            m_mudou = false;
            return m_numero;
        }
        m_anterior.resize(b->size());
        std::memcpy(m_anterior.data(), b->data(), std::size_t(b->size()));
        if (!m_numerar) {
            m_numero = 0;
            return 0;
        }
        const sys::ChavesEscritas::Numerada n = m_numeros.numerar(*b);
        m_numero = n.numero;
        m_nova = n.nova;
        return m_numero;
    }
    // The bytes last read (empty for a null).
    QByteArrayView bytes() const { return m_anterior; }
    // Whether the last bytes read were met for the first time; whether they differ from the
    // row before's (or either is null).
    bool nova() const { return m_nova; }
    bool mudou() const { return m_mudou; }

private:
    bool m_numerar;
    sys::ChavesEscritas m_numeros;
    QByteArray m_anterior;
    quint32 m_numero = kNulo;
    bool m_nova = false, m_mudou = true;
};

// The items (INTEGRAFOL540) of the competence's month read once for every generator, in no order:
// what the month gives (ItensDoMes, rows of any year) and the competence's own rows, which are not
// held: each goes, as a small record, into the bounded external sort of every walk asked for (the
// generators' orders), and comes back from it as its walk runs. A record holds each column's
// number among that column's distinct texts (trailing blanks dropped; numbered as first met) and
// its amount; the distinct texts are kept (the keys), each column's in the database's order, and
// a row comes back with each column's place in that order (the database's sort of these rows cost
// several times the read).
class ItensCompetencia
{
public:
    // kMat: the registration from its second character on.
    enum Coluna { kSecreta, kSetor, kMatricula, kVinculo, kPagamento, kItem, kClasse, kMat, kColunas };
    struct Linha
    {
        std::array<quint32, kColunas> postos{};
        Currency valor;
    };
    // The generators' walks: CR's, FP's and AF's.
    enum Percurso : int { kConcessoes, kFolhas, kAgentes, kPercursos };

    // The selection of the month's items and its values.
    static inline const QString kSelecao = QStringLiteral(
        "SELECT EXERCICIO, CDITEMREMU, CLASSIITEM, CDMATRICUL, CDSECRETA, CDSETOR, CDVINCULO, "
        "TPFOPAGAME, VLITEMREMU FROM INTEGRAFOL540 WHERE DTCOMPFPAG = :COMP");
    static FuncaoGeral::SqlParams parametros(const ParametrosIntegracao& p)
    {
        return {{QStringLiteral("COMP"), compIntegracao(p)}};
    }

    // `percursos`: the walks to sort the rows for; `memoria`: what each walk's sort holds in
    // memory (the rest waits in a temporary file).
    ItensCompetencia(const ContextoIntegracao& c, const ParametrosIntegracao& p, ItensDoMes& doMes,
                     const std::vector<Percurso>& percursos, qsizetype memoria);
    int size() const { return m_quantas; }
    // A column's distinct texts (trailing blanks dropped) in the database's order: how many, and
    // the text of a place (a row's place in a column is its text's index there).
    quint32 distintos(int coluna) const { return m_valores[std::size_t(coluna)].quantos(); }
    QString valor(int coluna, quint32 posto) const { return QString::fromUtf8(m_valores[std::size_t(coluna)].de(posto)); }
    QString texto(const Linha& linha, int coluna) const { return valor(coluna, linha.postos[std::size_t(coluna)]); }
    // The place of a text in a column as the database's equality finds it; -1 when no row has it.
    qint64 procurar(int coluna, QStringView texto) const
    {
        const Textos& v = m_valores[std::size_t(coluna)];
        const QByteArray t = texto.toUtf8();
        quint32 de = 0, ate = v.quantos();
        while (de < ate) {
            const quint32 meio = de + (ate - de) / 2;
            if (data::compararUtf8ComoBanco(v.de(meio), t) < 0)
                de = meio + 1;
            else
                ate = meio;
        }
        return de < v.quantos() && data::compararUtf8ComoBanco(v.de(de), t) == 0 ? qint64(de) : -1;
    }
    // The distinct pairs of bond type and payroll letter (their places) of the rows.
    const std::vector<std::pair<quint32, quint32>>& pares() const { return m_pares; }

    // Whether a walk's rows are still to be given (each walk is given once).
    bool temPercurso(Percurso w) const { return m_ordens[std::size_t(w)] != nullptr; }

    // A walk's rows in its order (the texts as the database orders them, rows of equal keys as
    // they were read), each given once.
    class Leitura;

private:
    // A row as its walks' sorts hold it.
    struct Registro
    {
        std::array<quint32, kMat> numeros; // by column, the text's number as first met
        quint32 vago = 0;                  // (no padding left unwritten)
        qint64 valor = 0;                  // the amount's raw value
    };

    // A column's texts as UTF-8 one after the other, and where each ends.
    struct Textos
    {
        QByteArray utf8;
        std::vector<quint32> fins;
        quint32 quantos() const { return quint32(fins.size()); }
        QByteArrayView de(quint32 i) const
        {
            const quint32 inicio = i == 0 ? 0 : fins[i - 1];
            return QByteArrayView(utf8).sliced(inicio, fins[i] - inicio);
        }
        void anexar(QByteArrayView t)
        {
            utf8 += t;
            fins.push_back(quint32(utf8.size()));
        }
    };

    // A column's distinct texts (trailing blanks dropped) as met, each held once as UTF-8 in a
    // compact set that numbers them.
    class Distintos
    {
    public:
        // The text's number (its place among the texts met so far).
        quint32 lugar(QStringView texto)
        {
            m_chave.truncate(0);
            sys::anexarUtf8(m_chave, data::semBrancosFinais(texto));
            const sys::ChavesEscritas::Numerada n = m_textos.numerar(m_chave);
            if (n.nova)
                m_onde.push_back(n.posicao);
            return n.numero;
        }
        quint32 quantos() const { return quint32(m_onde.size()); }
        QByteArrayView de(quint32 numero) const { return m_textos.chave(m_onde[numero]); }

    private:
        sys::ChavesEscritas m_textos;
        std::vector<quint32> m_onde; // where the set holds each, by number
        QByteArray m_chave;
    };

    // Each column's texts by number as met, and the place of each number among the texts met so
    // far in the database's order: a sort that writes a run before every row is read compares
    // the places of the texts known then (their order never changes as more come), worked out
    // again only when a number beyond them is compared; after the read, the final places.
    struct Postos
    {
        std::array<Distintos, kColunas> textos;
        std::vector<quint32> matDe; // the number of a registration's part from the second character on
        std::array<std::vector<quint32>, kColunas> lugar; // by number
        // The column's places worked out for every text met; the numbers in that order.
        std::vector<quint32> atualizar(int col)
        {
            const Distintos& t = textos[std::size_t(col)];
            std::vector<quint32>& l = lugar[std::size_t(col)];
            const quint32 antes = quint32(l.size()), agora = t.quantos();
            const auto menor = [&t](quint32 a, quint32 b) { return data::compararUtf8ComoBanco(t.de(a), t.de(b)) < 0; };
            // The texts placed before in their order, the new ones sorted after them, and both merged.
            std::vector<quint32> ordem(agora);
            for (quint32 n = 0; n < antes; ++n)
                ordem[l[n]] = n;
            for (quint32 n = antes; n < agora; ++n)
                ordem[n] = n;
            std::sort(ordem.begin() + antes, ordem.end(), menor);
            std::inplace_merge(ordem.begin(), ordem.begin() + antes, ordem.end(), menor);
            l.resize(agora);
            for (quint32 k = 0; k < agora; ++k)
                l[ordem[k]] = k;
            return ordem;
        }
        quint32 de(int col, quint32 numero)
        {
            if (numero >= lugar[std::size_t(col)].size())
                atualizar(col);
            return lugar[std::size_t(col)][numero];
        }
    };

    // A walk's order of two records: its columns' places, in its order.
    struct Menor
    {
        Postos* postos;
        Percurso percurso;
        bool operator()(QByteArrayView a, QByteArrayView b) const
        {
            // The columns of each walk in its order (kMat through the registration's number).
            static constexpr std::array<std::array<qint8, kMat + 1>, kPercursos> kColunasDe = {{
                {kSecreta, kSetor, kMat, kItem, kMatricula, kVinculo, kPagamento, kClasse},
                {kSecreta, kSetor, kPagamento, kMatricula, kVinculo, kItem, kClasse, -1},
                {kSecreta, kSetor, kMatricula, kPagamento, kItem, kClasse, kVinculo, -1},
            }};
            const char* pa = a.data();
            const char* pb = b.data();
            for (const qint8 col : kColunasDe[std::size_t(percurso)]) {
                if (col < 0)
                    break;
                const std::size_t origem = col == kMat ? std::size_t(kMatricula) : std::size_t(col);
                quint32 na, nb;
                std::memcpy(&na, pa + origem * sizeof na, sizeof na);
                std::memcpy(&nb, pb + origem * sizeof nb, sizeof nb);
                if (na == nb)
                    continue;
                if (col == kMat) {
                    na = postos->matDe[na];
                    nb = postos->matDe[nb];
                    if (na == nb)
                        continue;
                }
                return postos->de(col, na) < postos->de(col, nb);
            }
            return false;
        }
    };
    using Ordem = sys::OrdenacaoExterna<Menor>;

    std::unique_ptr<Ordem> tomar(Percurso w) const { return std::move(m_ordens[std::size_t(w)]); }

    std::unique_ptr<Postos> m_postos;
    mutable std::array<std::unique_ptr<Ordem>, kPercursos> m_ordens;
    int m_quantas = 0;
    std::array<Textos, kColunas> m_valores;
    std::vector<std::pair<quint32, quint32>> m_pares;
};

class ItensCompetencia::Leitura
{
public:
    Leitura(const ItensCompetencia& itens, Percurso w) : m_itens(itens), m_ordem(itens.tomar(w))
    {
        if (!m_ordem)
            throw std::logic_error("percurso dos itens da competência já dado ou não pedido");
    }
    // The next row (valid until the next call); false after the last.
    bool proxima(const Linha*& linha)
    {
        QByteArrayView r;
        if (!m_ordem->proximo(r))
            return false;
        Registro reg;
        std::memcpy(&reg, r.data(), sizeof reg);
        const Postos& postos = *m_itens.m_postos;
        for (std::size_t col = 0; col < kMat; ++col)
            m_linha.postos[col] = postos.lugar[col][reg.numeros[col]];
        m_linha.postos[kMat] = postos.lugar[kMat][postos.matDe[reg.numeros[kMatricula]]];
        m_linha.valor = Currency::fromRaw(reg.valor);
        linha = &m_linha;
        return true;
    }

private:
    const ItensCompetencia& m_itens;
    std::unique_ptr<Ordem> m_ordem;
    Linha m_linha;
};

// A generator's walk over the items in its order, with the gauge.
class PercursoItens
{
public:
    PercursoItens(const ContextoIntegracao& c, const ItensCompetencia& itens, ItensCompetencia::Percurso percurso,
                  const QString& rotulo)
        : m_leitura(itens, percurso), m_prog{c.progresso, rotulo, itens.size()}
    {
    }
    // The next row (valid until the next call); false after the last.
    bool next(const ItensCompetencia::Linha*& linha)
    {
        if (!m_leitura.proxima(linha))
            return false;
        m_prog.passo(++m_n);
        return true;
    }

private:
    ItensCompetencia::Leitura m_leitura;
    Progresso m_prog;
    int m_n = 0;
};

// The paid bonds (INTEGRAFOL500 with a form of entry) as places of the items' columns
// (registration, secretariat, sector), sorted: a bond no item row has is left out.
struct PagosDosItens
{
    std::vector<std::array<quint32, 3>> pagos;
    void anotar(const ItensCompetencia& todos, const QString& cdmatricul, const QString& secreta, const QString& setor)
    {
        using I = ItensCompetencia;
        const qint64 m = todos.procurar(I::kMatricula, cdmatricul);
        const qint64 s = m < 0 ? -1 : todos.procurar(I::kSecreta, secreta);
        const qint64 t = s < 0 ? -1 : todos.procurar(I::kSetor, setor);
        if (t >= 0)
            pagos.push_back({quint32(m), quint32(s), quint32(t)});
    }
    void ordenar()
    {
        std::sort(pagos.begin(), pagos.end());
        pagos.shrink_to_fit();
    }
};

// The items of the competence with each row's bond-type kind (INTEGRAFOL420), item kind and
// group (INTEGRAFOL440) and paid bond (INTEGRAFOL500 with a form of entry), looked up in maps of
// those small tables read once, as the database's joins matched them: once for each distinct
// text, and each row's answer kept by number.
class TabelasItens
{
public:
    struct Item
    {
        QString tipo, grupo, subgrupo;
    };
    using I = ItensCompetencia;

    // `lidos`: the paid bonds from the run's shared read of INTEGRAFOL500 (null: read here).
    TabelasItens(const ContextoIntegracao& c, const ParametrosIntegracao& p, const ItensCompetencia& todos,
                 PagosDosItens* lidos);
    // The items of the competence.
    const ItensCompetencia& todos() const { return m_todos; }
    // Whether the row's bond is in INTEGRAFOL500 with a form of entry (the last bond's answer
    // kept: a walk gives a bond's rows together).
    bool pago(const I::Linha& linha) const
    {
        const std::array<quint32, 3> bond{linha.postos[I::kMatricula], linha.postos[I::kSecreta], linha.postos[I::kSetor]};
        if (bond != m_ultimo) {
            m_ultimo = bond;
            m_ultimoPago = std::binary_search(m_pagos.cbegin(), m_pagos.cend(), bond);
        }
        return m_ultimoPago;
    }
    // The row's court payroll type (bond-type kind and payroll letter), and its number among
    // the distinct ones (tiposFolha()).
    const QString& tipoFolha(const I::Linha& linha) const { return m_tiposFolha[numeroTipoFolha(linha)]; }
    quint32 numeroTipoFolha(const I::Linha& linha) const
    {
        return m_tipoDoPar.at((quint64(linha.postos[I::kVinculo]) << 32) | linha.postos[I::kPagamento]);
    }
    const std::vector<QString>& tiposFolha() const { return m_tiposFolha; }
    const Item& item(const I::Linha& linha) const { return m_itens[linha.postos[I::kItem]]; }

private:
    const ItensCompetencia& m_todos;
    std::vector<QString> m_tipoVinculo; // by the bond-type column's place
    std::vector<Item> m_itens;          // by the item column's place
    std::vector<QString> m_tiposFolha;
    std::unordered_map<quint64, quint32> m_tipoDoPar; // by the pair of bond type's and payroll letter's places
    std::vector<std::array<quint32, 3>> m_pagos;       // the paid bonds' places, sorted
    mutable std::array<quint32, 3> m_ultimo{BytesLidos::kNulo, BytesLidos::kNulo, BytesLidos::kNulo};
    mutable bool m_ultimoPago = false;
};

// What a generator takes of each distinct item code of the items (by its place): the event
// with its court data and the court item code.
struct EventoDoItem
{
    Evento evento;
    QString codigo;
};

std::vector<EventoDoItem> eventosDosItens(const ParametrosIntegracao& p, const Eventos& eventos,
                                          const ItensCompetencia& itens);

// The court organ and unit of the items' secretariat and sector pairs, each pair looked up once.
class OrgaosDosItens
{
public:
    OrgaosDosItens(const Setores220& setores, const ItensCompetencia& itens) : m_setores(setores), m_itens(itens) {}
    // The pair's number (for keys) and its organ and unit.
    quint32 numero(const ItensCompetencia::Linha& linha)
    {
        using I = ItensCompetencia;
        const quint32 s = linha.postos[I::kSecreta], t = linha.postos[I::kSetor];
        const auto [it, novo] = m_numeros.try_emplace((quint64(s) << 32) | t, quint32(m_orgaos.size()));
        if (novo)
            m_orgaos.push_back(m_setores.de(m_itens.valor(I::kSecreta, s).trimmed(), m_itens.valor(I::kSetor, t).trimmed()));
        return it->second;
    }
    const std::pair<QString, QString>& de(quint32 numero) const { return m_orgaos[numero]; }

private:
    const Setores220& m_setores;
    const ItensCompetencia& m_itens;
    std::unordered_map<quint64, quint32> m_numeros;
    std::vector<std::pair<QString, QString>> m_orgaos;
};

// The municipal-pension sums (IntegracaoSIM7Pensao.cpp).
QString secretariaPM(const QString& cdsecreta);
[[noreturn]] void semSetoresPM(const FuncaoGeral::SqlEnv& env, const QString& cdorgao, const QString& cdunidade,
                               const QString& ano);
extern const QString kSelecaoFolhaPensao;

// The municipal-pension amounts of every payroll line of FP at once, equal to calling
// geraValoresPM_integracao for each (without bond types): INTEGRAFOL220 of the year read once,
// and each view summed once by secretariat, sector, functional situation, court payroll letter
// and kind; a line adds up the sums of its organ and unit's secretariats and sectors.
// `lidas`: the run's reads opened ahead, if any (the month's pay rows may be among them).
void somasPensao(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& ano, const QString& mes,
                 std::vector<SomaPensao>& normal, std::vector<SomaPensao>& decimo, qsizetype memoria,
                 CadastroAgentes* cadastro, LeiturasAbertas* lidas);

// The run's shared reads (IntegracaoSIM.cpp).
LeiturasIntegracao::Dados& leituras(const ContextoIntegracao& c, const ParametrosIntegracao& p,
                                    LeiturasIntegracao::Dados& proprias);

} // namespace integracao_detail

// The unit's files use the stages' pieces unqualified.
using namespace integracao_detail;

// AP's selection B (IntegracaoSIM5GeraAP.cpp), opened ahead by the run.
QString selecaoAgentesEnviados();
FuncaoGeral::SqlParams parametrosAgentesEnviados(const ParametrosIntegracao& p);

struct LeiturasIntegracao::Dados
{
    // `percursos`: the walks of the month's items its generators take (every one for the run's
    // shared reads), each sort holding `memoria` bytes of rows.
    explicit Dados(std::vector<ItensCompetencia::Percurso> percursos = {},
                   qsizetype memoria = LeiturasIntegracao::kMemoriaItens)
        : percursosItens(std::move(percursos)), memoriaItens(memoria)
    {
    }
    std::vector<ItensCompetencia::Percurso> percursosItens;
    qsizetype memoriaItens;
    QString competencia;
    std::optional<ItensDoMes> doMes;
    std::optional<ItensCompetencia> itens540;
    std::optional<TabelasItens> tabelas;
    std::optional<CadastroAgentes> cadastro;
    std::optional<QHash<QString, Adiantamento>> adiant;
    // The long reads of the run, opened ahead when the shared reads are made (adiantar).
    LeiturasAbertas abertas;

    // Opens ahead the run's long reads, so that they are read while the generators work on what
    // they read before: at the run's start the month's items (the first generator waits for them),
    // the dependants and the register's three selections (AP's first reads, which the items do
    // not slow much); once the items are read, the paid bonds, the agents the accounting sent, the
    // 13th-salary advances and the month's pay rows of the pension sums. The database reads a few
    // selections side by side well, but many at once slow each, the one waited for too.
    void adiantar(const ContextoIntegracao& c, const ParametrosIntegracao& p);
    bool depoisDosItens = false; // the reads to open once the items are read
    void adiantarDepoisDosItens(const ContextoIntegracao& c, const ParametrosIntegracao& p);

    // The month's items read once for both.
    void lerItens(const ContextoIntegracao& c, const ParametrosIntegracao& p);
    const ItensDoMes& itensMes(const ContextoIntegracao& c, const ParametrosIntegracao& p);
    const MatriculasO& matriculasO(const ContextoIntegracao& c, const ParametrosIntegracao& p);
    // The items with their tables, for walk `w`.
    const TabelasItens& itens(const ContextoIntegracao& c, const ParametrosIntegracao& p, ItensCompetencia::Percurso w);
    std::unique_ptr<Dados> relidos;
    // INTEGRAFOL500 of the competence read once for the agents' walk (bondsPagos, taken by the
    // first to ask) and the items' paid bonds.
    std::optional<BondsPagos> bondsPagos;
    std::optional<PagosDosItens> pagosItens;
    void lerPagos(const ContextoIntegracao& c, const ParametrosIntegracao& p);
    CadastroAgentes& agentes(const ContextoIntegracao& c);
    const QHash<QString, Adiantamento>& adiantamentos13(const ContextoIntegracao& c, const ParametrosIntegracao& p);
};

} // namespace sim
