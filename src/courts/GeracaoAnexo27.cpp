#include "courts/GeracaoAnexo27.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "platform/textfile/Writer.h"

#include <QDataStream>
#include <QDir>
#include <QSet>
#include <QTemporaryFile>

#include <memory>
#include <set>

namespace courts::anexo27 {

using data::AndamentoExportacao;
using data::ErrosExportacao;
using FuncaoGeral::DbCtx;
using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace anexo_impl {

QString txt(const QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString();
}
QDate dia(const QryTemp& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toDate(); }
sys::Currency soma(const QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? sys::Currency() : v.toCurrency();
}
bool vazio(const QString& v) { return v.trimmed().isEmpty(); }
qint64 totalDe(const QryTemp& q) { return q.value(QStringLiteral("TOTAL_LINHAS")).toInt(); }
const QString kContagem = QStringLiteral(", count(*) over () as TOTAL_LINHAS ");

void abrir(const DbCtx& c, QryTemp& q, const QString& sql, const SqlParams& params)
{
    FuncaoGeral::SelectSQL(q, sql, params, false, c.env);
}

// The year and the six months, bound.
SqlParams periodo(const Semestre& s)
{
    SqlParams p{{QStringLiteral("ANO"), s.ano}};
    for (int i = 0; i < 6; ++i)
        p.push_back({QStringLiteral("M%1").arg(i + 1), s.meses.value(i)});
    return p;
}
// The semester's pay rows of FUNDEB sources, of any payroll type.
const QString kFolhaFundeb = QStringLiteral(
    "from FOLHA fol join FONTE fo on fo.CODIGO = fol.CD_FONTE and fo.FUNDEB = 'S' "
    "where fol.ANO_REF = :ANO and fol.MES_REF in (:M1, :M2, :M3, :M4, :M5, :M6) ");

// The posts and sectors of the FUNDEB pay rows: one narrow grouped read, register-sized.
struct Combinacoes
{
    QSet<qint64> cargos, setores;
};
Combinacoes lerCombinacoes(const DbCtx& c, const Semestre& s)
{
    // The pay rows summed per post, sector and source first, the sources joined to those sums.
    Combinacoes k;
    QryTemp q(c.tx);
    abrir(c, q, QStringLiteral("select r.CD_CARGO, r.CD_SETOR from (select f.CD_CARGO, f.CD_SETOR, f.CD_FONTE from FOLHA f "
                               "where f.ANO_REF = :ANO and f.MES_REF in (:M1, :M2, :M3, :M4, :M5, :M6) "
                               "group by f.CD_CARGO, f.CD_SETOR, f.CD_FONTE) r "
                               "join FONTE fo on fo.CODIGO = r.CD_FONTE and fo.FUNDEB = 'S' "
                               "group by r.CD_CARGO, r.CD_SETOR"),
          periodo(s));
    while (q.next()) {
        k.cargos.insert(q.value(0).toInt());
        k.setores.insert(q.value(1).toInt());
    }
    return k;
}

struct ItemCadastro
{
    QString codigo, nome, tipo, nivel;
    bool codigoNulo = false;
};

// The posts of the FUNDEB pay rows, by name.
std::vector<ItemCadastro> cargosDe(const DbCtx& c, const Combinacoes& k)
{
    std::vector<ItemCadastro> v;
    QryTemp q(c.tx);
    abrir(c, q, QStringLiteral("select CODIGO, NOME, TIPO_CARGO_ANEXO_27, NIVEL_FUNCIONAL from CARGOS "
                               "order by NOME, CODIGO"), {});
    while (q.next())
        if (k.cargos.contains(q.value(0).toInt()))
            v.push_back({txt(q, "CODIGO"), txt(q, "NOME"), txt(q, "TIPO_CARGO_ANEXO_27"), txt(q, "NIVEL_FUNCIONAL")});
    return v;
}

// The sectors of the FUNDEB pay rows, by name; the code is the organ's, the budget unit's and
// the sector's numbers joined.
std::vector<ItemCadastro> setoresDe(const DbCtx& c, const Combinacoes& k)
{
    std::vector<ItemCadastro> v;
    QryTemp q(c.tx);
    abrir(c, q, QStringLiteral("select s.CODIGO, s.NOME, o.NUM_ORGAO || uo.NUM_UO || s.NUM_SETOR as NUMERO from SETOR s "
                               "left join ORGAO o on o.CODIGO = s.CD_ORGAO left join UNID_ORC uo on uo.CODIGO = s.CD_UNID_ORC "
                               "order by s.NOME, s.CODIGO"), {});
    while (q.next())
        if (k.setores.contains(q.value(0).toInt()))
            v.push_back({txt(q, "CODIGO"), txt(q, "NOME"), txt(q, "NUMERO"), {}});
    return v;
}

// The functional levels of those posts, by description; a level a post names that is not
// registered comes first, with no code and no description.
std::vector<ItemCadastro> niveisDe(const DbCtx& c, const std::vector<ItemCadastro>& cargos)
{
    std::set<qint64> referidos;
    for (const ItemCadastro& i : cargos)
        if (!i.nivel.isEmpty())
            referidos.insert(i.nivel.toLongLong());
    std::vector<ItemCadastro> v, registrados;
    QryTemp q(c.tx);
    abrir(c, q, QStringLiteral("select CODIGO, DESCRICAO from NIVEL_FUNCIONAL order by DESCRICAO, CODIGO"), {});
    while (q.next())
        if (referidos.erase(q.value(0).toInt()))
            registrados.push_back({txt(q, "CODIGO"), txt(q, "DESCRICAO"), {}, {}});
    for (qint64 ausente : referidos)
        v.push_back({QString::number(ausente), {}, {}, {}, true});
    v.insert(v.end(), registrados.begin(), registrados.end());
    return v;
}

// Every bond with pay rows in the semester, by person name and registration: per post and
// sector of its pay rows, whether any is of a FUNDEB source, and the five sums over its pay rows
// of payroll types N, C and O whatever their source (summed per bond by lerVinculos). A group
// whose bond, person, bond type, post or sector is not registered is no bond's (SEM_CADASTRO),
// but its post and sector are still those of the FUNDEB pay rows. The pay
// rows are summed per bond, post, sector, source, event and payroll type class first (FOLHA
// alone), and the sources and the events' court types joined to those sums.
const QString kVinculos = QStringLiteral(
    "select fu.NOME, fu.CPF, fu.RG, fu.T_ELEITOR, fu.DATANASC, fu.SEXO, fu.GRAU_INSTRUCAO, vf.MATRICULA, vf.VINCULO, "
    "v.TIPO_SITUACAO_FUNCIONAL_SIAI as SITUACAO, v.FORMA_INGRESSO_ANEXO_27 as INGRESSO, "
    "vf.FORMA_AFASTAMENTO_ANEXO_27 as FORMA_AFAST, vf.DATA_AFASTAMENTO_ANEXO_27 as DATA_AFAST, vf.CARGO, "
    "vf.DAT_ADMISS, c.NIVEL_FUNCIONAL, o.NUM_ORGAO || uo.NUM_UO || s.NUM_SETOR as SETOR, g.FUNDEB, g.VENC, g.VANT, "
    "g.INSS, g.IRRF, g.OUTROS, g.CD_CARGO, g.CD_SETOR, "
    "iif(fu.MATRICULA is null or v.CODIGO is null or c.CODIGO is null or s.CODIGO is null, 1, 0) as SEM_CADASTRO, "
    "count(*) over () as TOTAL_LINHAS "
    "from (select r.MATRICULA, r.CD_CARGO, r.CD_SETOR, max(iif(fo.FUNDEB = 'S', 1, 0)) as FUNDEB, "
    "sum(iif(r.NCO = 1 and t.CODIGO = 101, r.PRO, 0)) as VENC, "
    "sum(iif(r.NCO = 1 and t.NATUREZA = 'VANTAGEM' and t.CODIGO <> 101, r.PRO, 0)) as VANT, "
    "sum(iif(r.NCO = 1 and t.CODIGO = 201, r.DSP, 0)) as INSS, "
    "sum(iif(r.NCO = 1 and t.CODIGO = 203, r.DSP, 0)) as IRRF, "
    "sum(iif(r.NCO = 1 and t.NATUREZA = 'DESCONTO' and t.CODIGO in (201, 203, 202, 299) "
    "and r.CD_PROVENTO not in (198, 196), r.DSP, 0)) as OUTROS "
    "from (select f.MATRICULA, f.CD_CARGO, f.CD_SETOR, f.CD_FONTE, f.CD_PROVENTO, "
    "iif(f.TIPOFOLHA in ('N', 'C', 'O'), 1, 0) as NCO, sum(f.VL_TOTAL_PRO) as PRO, sum(f.VL_TOTAL_DSP) as DSP "
    "from FOLHA f where f.ANO_REF = :ANO and f.MES_REF in (:M1, :M2, :M3, :M4, :M5, :M6) "
    "group by f.MATRICULA, f.CD_CARGO, f.CD_SETOR, f.CD_FONTE, f.CD_PROVENTO, "
    "iif(f.TIPOFOLHA in ('N', 'C', 'O'), 1, 0)) r "
    "left join FONTE fo on fo.CODIGO = r.CD_FONTE "
    "left join EVENTOS_SIAI_RN e on e.CD_PROVENTOS = r.CD_PROVENTO "
    "left join TIPO_EVENTO_SIAI_RN t on t.CODIGO = e.CD_TP_EVE_SIAI "
    "group by r.MATRICULA, r.CD_CARGO, r.CD_SETOR) g "
    "left join VINCULOS_FUNCIONARIO vf on vf.MATRICULA = g.MATRICULA "
    "left join FUNCIONARIO fu on fu.MATRICULA = vf.CD_FUNCIONA left join VINCULOS v on v.CODIGO = vf.VINCULO "
    "left join CARGOS c on c.CODIGO = g.CD_CARGO left join SETOR s on s.CODIGO = g.CD_SETOR "
    "left join ORGAO o on o.CODIGO = s.CD_ORGAO "
    "left join UNID_ORC uo on uo.CODIGO = s.CD_UNID_ORC "
    "order by fu.NOME, vf.MATRICULA, c.NIVEL_FUNCIONAL, SETOR, vf.CARGO");

// One registration of the FUNDEB pay rows: its person and its bond records (one per post level
// and sector number of its FUNDEB pay rows), each with the bond's sums.
struct BlocoVinculo
{
    Pessoa pessoa;
    QString matricula, vinculo;
    bool nascimentoNulo = false, admissaoNula = false;
    std::vector<Vinculo> registros;
};

// Reads kVinculos once, handing each registration with FUNDEB pay rows to `bloco` in order;
// with `combinacoes`, also gathers the posts and sectors of the FUNDEB pay rows there.
void lerVinculos(const DbCtx& c, const Semestre& s, AndamentoExportacao& a, const QString& status,
                 const std::function<void(const BlocoVinculo&)>& bloco, Combinacoes* combinacoes = nullptr)
{
    QryTemp q(c.tx);
    abrir(c, q, kVinculos, periodo(s));
    std::optional<BlocoVinculo> atual;
    sys::Currency somas[5];
    auto fechar = [&] {
        if (!atual || atual->registros.empty())
            return;
        for (Vinculo& v : atual->registros) {
            v.vencimento = somas[0];
            v.outrasVantagens = somas[1];
            v.inss = somas[2];
            v.irrf = somas[3];
            v.outrosDescontos = somas[4];
        }
        bloco(*atual);
    };
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, status, n, totalDe(q));
        if (combinacoes && q.value(QStringLiteral("FUNDEB")).toInt() == 1) {
            combinacoes->cargos.insert(q.value(QStringLiteral("CD_CARGO")).toInt());
            combinacoes->setores.insert(q.value(QStringLiteral("CD_SETOR")).toInt());
        }
        if (q.value(QStringLiteral("SEM_CADASTRO")).toInt() == 1)
            continue;
        const QString matricula = txt(q, "MATRICULA");
        if (!atual || atual->matricula != matricula) {
            fechar();
            atual.emplace();
            atual->matricula = matricula;
            atual->vinculo = txt(q, "VINCULO");
            atual->pessoa = {txt(q, "CPF"), txt(q, "NOME"), txt(q, "RG"), txt(q, "T_ELEITOR"), txt(q, "SEXO"),
                             txt(q, "GRAU_INSTRUCAO"), dia(q, "DATANASC")};
            atual->nascimentoNulo = q.isNull(QStringLiteral("DATANASC"));
            atual->admissaoNula = q.isNull(QStringLiteral("DAT_ADMISS"));
            for (sys::Currency& x : somas)
                x = {};
        }
        const char* colunas[] = {"VENC", "VANT", "INSS", "IRRF", "OUTROS"};
        for (int i = 0; i < 5; ++i)
            somas[i] += soma(q, colunas[i]);
        if (q.value(QStringLiteral("FUNDEB")).toInt() != 1)
            continue;
        Vinculo v;
        v.cpf = atual->pessoa.cpf;
        v.matricula = matricula;
        v.situacao = situacao(txt(q, "SITUACAO").trimmed());
        v.cargo = txt(q, "CARGO");
        v.nivel = txt(q, "NIVEL_FUNCIONAL");
        v.setor = txt(q, "SETOR");
        v.formaIngresso = txt(q, "INGRESSO");
        v.formaAfastamento = txt(q, "FORMA_AFAST");
        v.admissao = dia(q, "DAT_ADMISS");
        v.afastamento = dia(q, "DATA_AFAST");
        // Posts of one level in sectors of one number give one record.
        if (!atual->registros.empty() && atual->registros.back().nivel == v.nivel
            && atual->registros.back().setor == v.setor)
            continue;
        atual->registros.push_back(std::move(v));
    }
    fechar();
}

// The registrations of one read of the bonds kept for the file: the persons and the bond
// records in two temporary files (memory stays flat in the number of bonds), in reading order.
class EsperaVinculos
{
public:
    EsperaVinculos()
    {
        for (QTemporaryFile* f : {&m_pessoas, &m_vinculos})
            if (!f->open())
                throw textfile::Error(QStringLiteral("Não foi possível criar o arquivo temporário: ") + f->errorString());
        m_sp.setDevice(&m_pessoas);
        m_sv.setDevice(&m_vinculos);
    }

    void guardar(const BlocoVinculo& b)
    {
        const Pessoa& p = b.pessoa;
        m_sp << p.cpf << p.nome << p.rg << p.tituloEleitor << p.sexo << p.grauInstrucao << p.nascimento;
        ++m_nPessoas;
        for (const Vinculo& v : b.registros) {
            m_sv << b.vinculo << v.cpf << v.matricula << v.situacao << v.cargo << v.nivel << v.setor << v.formaIngresso
                 << v.formaAfastamento << v.admissao << v.afastamento;
            for (const sys::Currency& x : {v.vencimento, v.outrasVantagens, v.inss, v.irrf, v.outrosDescontos})
                m_sv << qint64(x.raw());
            ++m_nVinculos;
        }
        verificar(m_sv, m_vinculos);
        verificar(m_sp, m_pessoas);
    }

    qint64 pessoas() const { return m_nPessoas; }
    qint64 vinculos() const { return m_nVinculos; }

    // Reads the persons back, in order.
    void lerPessoas(const std::function<void(const Pessoa&)>& cada)
    {
        voltar(m_sp, m_pessoas);
        for (qint64 n = 0; n < m_nPessoas; ++n) {
            Pessoa p;
            m_sp >> p.cpf >> p.nome >> p.rg >> p.tituloEleitor >> p.sexo >> p.grauInstrucao >> p.nascimento;
            verificar(m_sp, m_pessoas);
            cada(p);
        }
    }

    // Reads the bond records back, in order, each with its bond type.
    void lerVinculos(const std::function<void(const Vinculo&, const QString& tipo)>& cada)
    {
        voltar(m_sv, m_vinculos);
        for (qint64 n = 0; n < m_nVinculos; ++n) {
            Vinculo v;
            QString tipo;
            m_sv >> tipo >> v.cpf >> v.matricula >> v.situacao >> v.cargo >> v.nivel >> v.setor >> v.formaIngresso
                 >> v.formaAfastamento >> v.admissao >> v.afastamento;
            for (sys::Currency* x : {&v.vencimento, &v.outrasVantagens, &v.inss, &v.irrf, &v.outrosDescontos}) {
                qint64 raw = 0;
                m_sv >> raw;
                *x = sys::Currency::fromRaw(raw);
            }
            verificar(m_sv, m_vinculos);
            cada(v, tipo);
        }
    }

private:
    static void verificar(const QDataStream& s, const QTemporaryFile& f)
    {
        if (s.status() != QDataStream::Ok)
            throw textfile::Error(QStringLiteral("Erro no arquivo temporário: ") + f.errorString());
    }
    static void voltar(QDataStream& s, QTemporaryFile& f)
    {
        if (!f.flush() || !f.seek(0))
            throw textfile::Error(QStringLiteral("Erro ao ler o arquivo temporário: ") + f.errorString());
        s.resetStatus();
    }

    QTemporaryFile m_pessoas, m_vinculos;
    QDataStream m_sp, m_sv;
    qint64 m_nPessoas = 0, m_nVinculos = 0;
};

// The findings of the persons and of the bonds, from one read of the bonds.
// With `espera`, the registrations are also kept there for the file; with `combinacoes`, the
// posts and sectors of the FUNDEB pay rows are gathered there.
void criticarVinculos(const DbCtx& c, const Semestre& s, AndamentoExportacao& a, ErrosExportacao* pessoas,
                      ErrosExportacao* folha, EsperaVinculos* espera = nullptr, Combinacoes* combinacoes = nullptr)
{
    lerVinculos(c, s, a, QStringLiteral("Status : Analisando dados dos Funcionários "), [&](const BlocoVinculo& b) {
        if (espera)
            espera->guardar(b);
        const Pessoa& pe = b.pessoa;
        if (pessoas) {
            auto falta = [&](const QString& m) {
                pessoas->adicionar(QStringLiteral("ERRO_FUNCIONARIO"), QStringLiteral("Erros nos Funcionários :"),
                                   b.matricula, pe.nome, m);
            };
            if (vazio(pe.cpf))
                falta(QStringLiteral("Valor do campo cpf do funcionário no cadastro de Funcionários."));
            if (b.nascimentoNulo)
                falta(QStringLiteral("Valor do campo Data de Nascimento inválido: ")
                      + FuncaoGeral::FormataData(QDate(1899, 12, 30)));
            if (pe.rg.isEmpty())
                falta(QStringLiteral("Preencha o RG do funcionário."));
            if (pe.tituloEleitor.isEmpty())
                falta(QStringLiteral("Preencha o Título de eleitor do funcionário."));
            if (vazio(pe.sexo))
                falta(QStringLiteral("Preencha o Sexo do funcionário."));
            if (pe.grauInstrucao.isEmpty() || pe.grauInstrucao == QLatin1String("00"))
                falta(QStringLiteral("Preencha o Grau de Instrução do funcionário."));
        }
        if (!folha)
            return;
        for (const Vinculo& v : b.registros) {
            auto falta = [&](const QString& m) {
                folha->adicionar(QStringLiteral("ERRO_FOL"), QStringLiteral("Erros na Folha :"), b.matricula, pe.nome, m);
            };
            if (vazio(v.matricula))
                falta(QStringLiteral("Valor do campo matrícula em branco: "));
            if (vazio(v.cargo))
                falta(QStringLiteral("Valor do campo cargo está em branco: "));
            if (vazio(v.setor))
                falta(QStringLiteral("Valor do campo Setor está em branco: "));
            if (b.admissaoNula)
                falta(QStringLiteral("Valor do campo Data de admissão está em branco: "));
            const std::pair<sys::Currency, const char*> somas[] = {
                {v.vencimento, "Vencimento base"}, {v.outrasVantagens, "Outras vantagens"}, {v.inss, "INSS"},
                {v.irrf, "IRRF"}, {v.outrosDescontos, "Outros descontos"}};
            for (const auto& [valor, campo] : somas)
                if (valor < sys::Currency())
                    falta(QStringLiteral("Valor negativo em %1: %2")
                              .arg(QString::fromUtf8(campo), FuncaoGeral::FormatarValor(valor)));
        }
    }, combinacoes);
}

void mostrar(const DbCtx& c, const QString& texto)
{
    if (c.env.mensagens)
        c.env.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
}

} // namespace anexo_impl

using namespace anexo_impl;

std::optional<Semestre> semestre(const QString& ano, const QString& numero)
{
    if (numero != QLatin1String("01") && numero != QLatin1String("02"))
        return std::nullopt;
    Semestre s;
    s.ano = ano;
    s.numero = numero;
    const int primeiro = numero == QLatin1String("01") ? 1 : 7;
    for (int m = primeiro; m < primeiro + 6; ++m)
        s.meses << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    s.mesReferencia = numero == QLatin1String("01") ? QStringLiteral("03") : QStringLiteral("06");
    return s;
}

QString pastaSaida(const QString& raiz, const QString& unidade)
{
    return QDir(raiz).filePath(QStringLiteral("SIAIRN/") + unidade) + u'/';
}

QString caminhoArquivo(const QString& raiz, const QString& unidade) { return pastaSaida(raiz, unidade) + kArquivo; }

QString razaoSocial(const DbCtx& c)
{
    QryTemp q(c.tx);
    abrir(c, q, QStringLiteral("select first 1 RAZAO_SOCIAL from ENTIDADE order by CODIGO"), {});
    return q.next() ? txt(q, "RAZAO_SOCIAL") : QString();
}

// ------------------------------------------------------------------ records

QString zeros(const QString& v, int largura) { return v.left(largura).rightJustified(largura, u'0'); }
QString brancos(const QString& v, int largura) { return v.left(largura).leftJustified(largura, u' '); }

QString centavos(sys::Currency valor)
{
    // Rounded to the cent, half away from zero, as the amounts are stored.
    const qint64 raw = valor.raw();
    const qint64 centesimos = (raw >= 0 ? raw + 50 : raw - 50) / 100;
    return QString::number(centesimos);
}

QString digitos(const QString& v)
{
    QString d;
    for (QChar ch : v)
        if (ch >= u'0' && ch <= u'9')
            d += ch;
    return d;
}

QString situacao(const QString& codigo)
{
    if (codigo == QLatin1String("0"))
        return QStringLiteral("0");
    if (codigo == QLatin1String("30"))
        return QStringLiteral("1");
    if (codigo == QLatin1String("31"))
        return QStringLiteral("2");
    if (codigo == QLatin1String("32"))
        return QStringLiteral("3");
    return QStringLiteral(" ");
}

QString dataCurta(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

namespace anexo_impl {
QString sequencia(qint64 seq) { return zeros(QString::number(seq), 10); }
QString espacos(int n) { return QString(n, u' '); }
} // namespace anexo_impl

QString Registroheader(const Cabecalho& h)
{
    const QString anoMes = h.semestre.ano + h.semestre.mesReferencia;
    const QDate data = h.dataGeracao.value_or(QDate(1899, 12, 30));
    return QStringLiteral("0") + brancos(QStringLiteral("A27_") + anoMes, 10) + zeros(anoMes, 6)
           + (h.regerar ? u'R' : u'O') + zeros(dataCurta(data), 10) + h.hora.toString(QStringLiteral("hh:mm:ss"))
           + zeros(h.unidade, 4) + brancos(h.razaoSocial, 100) + espacos(10) + sequencia(1);
}

QString RegistroCargos(const QString& codigo, const QString& nome, const QString& tipo, qint64 seq)
{
    return QStringLiteral("2") + zeros(codigo, 10) + brancos(nome, 60) + zeros(tipo, 2) + espacos(77) + sequencia(seq);
}

QString RegistroSetor(const QString& numero, const QString& nome, qint64 seq)
{
    return QStringLiteral("3") + zeros(numero, 10) + brancos(nome, 60) + espacos(79) + sequencia(seq);
}

QString RegistroNivelFunc(const QString& codigo, const QString& descricao, qint64 seq)
{
    return QStringLiteral("4") + zeros(codigo, 4) + brancos(descricao, 40) + espacos(105) + sequencia(seq);
}

QString RegistroFunc(const Pessoa& p, qint64 seq)
{
    return QStringLiteral("7 ") + brancos(p.cpf.left(14), 15) + brancos(p.nome, 60) + brancos(p.rg, 15)
           + brancos(p.tituloEleitor, 15) + zeros(dataCurta(p.nascimento), 10) + brancos(p.sexo.left(1), 1)
           + zeros(p.grauInstrucao, 2) + espacos(30) + sequencia(seq);
}

QString RegistroFol(const Vinculo& v, qint64 seq)
{
    QString r = QStringLiteral("8 ") + brancos(v.cpf, 14) + u' ' + zeros(v.matricula, 10) + QStringLiteral("01")
                + brancos(v.situacao, 1) + zeros(v.cargo, 10) + zeros(v.nivel, 4) + zeros(v.setor, 10)
                + zeros(v.formaIngresso, 2) + brancos(dataCurta(v.admissao), 10) + brancos(v.formaAfastamento, 2)
                + brancos(dataCurta(v.afastamento), 10);
    for (const sys::Currency& a : {v.vencimento, v.outrasVantagens, v.inss, v.irrf, v.outrosDescontos})
        r += zeros(digitos(centavos(a)), 14);
    return r + espacos(2) + sequencia(seq);
}

QString RegistroTrailler(qint64 seq) { return QStringLiteral("9") + espacos(149) + sequencia(seq); }

// ------------------------------------------------------------------ checks

Verificacao validaVinculos(const DbCtx& c, const Semestre& s)
{
    return [c, s](ErrosExportacao& e, AndamentoExportacao& a) {
        {
            QryTemp q(c.tx);
            abrir(c, q, QStringLiteral("select first 1 1 ") + kFolhaFundeb, periodo(s));
            if (!q.next())
                return;
        }
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select CODIGO, NOME, FORMA_INGRESSO_ANEXO_27, TIPO_SITUACAO_FUNCIONAL_SIAI")
                        + kContagem + QStringLiteral("from VINCULOS order by CODIGO"), {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Vínculos: "), n, totalDe(q));
            auto falta = [&](const char* m) {
                e.adicionar(QStringLiteral("ERRO_VINCULOS"), QStringLiteral("Erros Vínculos :"), txt(q, "CODIGO"),
                            txt(q, "NOME"), QString::fromUtf8(m));
            };
            if (vazio(txt(q, "CODIGO")))
                falta("Preencha o Código do Vínculo no cadastro de Vínculos.");
            if (vazio(txt(q, "FORMA_INGRESSO_ANEXO_27")))
                falta("Preencha a forma de ingresso do anexo 27 no cadastro de Vínculos.");
            if (vazio(txt(q, "TIPO_SITUACAO_FUNCIONAL_SIAI")))
                falta("Preencha a situação funcional do anexo 27 no cadastro de Vínculos.");
        }
    };
}

namespace anexo_impl {

void criticarSetores(const std::vector<ItemCadastro>& setores, ErrosExportacao& e, AndamentoExportacao& a)
{
    qint64 n = 0;
    for (const ItemCadastro& i : setores) {
        data::avancar(a, QStringLiteral("Status : Analisando dados dos Setores: "), ++n, qint64(setores.size()));
        if (vazio(i.tipo))
            e.adicionar(QStringLiteral("ERRO_SETOR"), QStringLiteral("Erros Setores :"), i.codigo, i.nome,
                        QStringLiteral("Preencha o Código do setor no cadastro de setores."));
    }
}

void criticarCargos(const std::vector<ItemCadastro>& cargos, ErrosExportacao& e, AndamentoExportacao& a)
{
    qint64 n = 0;
    for (const ItemCadastro& i : cargos) {
        data::avancar(a, QStringLiteral("Status : Analisando dados dos Cargos: "), ++n, qint64(cargos.size()));
        auto falta = [&](const char* m) {
            e.adicionar(QStringLiteral("ERRO_CARGOS"), QStringLiteral("Erros Cargos :"), i.codigo, i.nome,
                        QString::fromUtf8(m));
        };
        if (vazio(i.tipo))
            falta("Preencha o Tipo de cargo Anexo 27 no cadastro de cargos.");
        if (vazio(i.nivel))
            falta("Preencha o Nível funcional do Cargo no cadastro de cargos.");
    }
}

void criticarNiveis(const std::vector<ItemCadastro>& niveis, ErrosExportacao& e, AndamentoExportacao& a)
{
    qint64 n = 0;
    for (const ItemCadastro& i : niveis) {
        data::avancar(a, QStringLiteral("Status : Analisando dados dos Níveis Funcionais: "), ++n,
                      qint64(niveis.size()));
        auto falta = [&](const char* m) {
            e.adicionar(QStringLiteral("ERRO_NIVEL"), QStringLiteral("Erros Níveis Salariais :"), i.codigo, i.nome,
                        QString::fromUtf8(m));
        };
        if (i.codigoNulo)
            falta("Preencha o Código do nível no cadastro de Níveis Funcionais.");
        if (vazio(i.nome))
            falta("Preencha a descrição do nível no cadastro de Níveis Funcionais.");
    }
}

void anexar(ErrosExportacao& para, const ErrosExportacao& de)
{
    for (const data::ErroExportacao& l : de.linhas())
        para.adicionar(l.tipo, l.tipoDesc, l.chave, l.descChave, l.mensagem);
}

} // namespace anexo_impl

Verificacao validaSetor(const DbCtx& c, const Semestre& s)
{
    return [c, s](ErrosExportacao& e, AndamentoExportacao& a) { criticarSetores(setoresDe(c, lerCombinacoes(c, s)), e, a); };
}

Verificacao validacargos(const DbCtx& c, const Semestre& s)
{
    return [c, s](ErrosExportacao& e, AndamentoExportacao& a) { criticarCargos(cargosDe(c, lerCombinacoes(c, s)), e, a); };
}

Verificacao validanivelfuncional(const DbCtx& c, const Semestre& s)
{
    return [c, s](ErrosExportacao& e, AndamentoExportacao& a) {
        criticarNiveis(niveisDe(c, cargosDe(c, lerCombinacoes(c, s))), e, a);
    };
}

Verificacao validafuncionarios(const DbCtx& c, const Semestre& s)
{
    return [c, s](ErrosExportacao& e, AndamentoExportacao& a) { criticarVinculos(c, s, a, &e, nullptr); };
}

Verificacao validafolha(const DbCtx& c, const Semestre& s)
{
    return [c, s](ErrosExportacao& e, AndamentoExportacao& a) { criticarVinculos(c, s, a, nullptr, &e); };
}

namespace anexo_impl {

bool validar(const DbCtx& c, const Semestre& s, Combinacoes& k, ErrosExportacao& erros,
             AndamentoExportacao& andamento, EsperaVinculos* espera = nullptr)
{
    // The six checks in their order. One read of the bonds comes first: it gives the persons' and
    // the bonds' findings, the posts and sectors of the FUNDEB pay rows (into `k`) and, with
    // `espera`, the registrations kept for the file.
    k = {};
    ErrosExportacao pessoas, folha;
    criticarVinculos(c, s, andamento, &pessoas, &folha, espera, &k);
    erros.limpar();
    validaVinculos(c, s)(erros, andamento);
    const std::vector<ItemCadastro> cargos = cargosDe(c, k);
    criticarSetores(setoresDe(c, k), erros, andamento);
    criticarCargos(cargos, erros, andamento);
    criticarNiveis(niveisDe(c, cargos), erros, andamento);
    anexar(erros, pessoas);
    anexar(erros, folha);
    return erros.vazio();
}

// The writer over the posts and sectors and the registrations the checks read (both read
// again when not given).
data::EscritorExportacao escritorCom(const DbCtx& c, db::Transaction& anexo, const Parametros& p, Saida& saida,
                                     std::shared_ptr<const Combinacoes> combinacoes,
                                     std::shared_ptr<EsperaVinculos> espera);

} // namespace anexo_impl

bool validaInformacoes(const DbCtx& c, const Semestre& s, ErrosExportacao& erros, AndamentoExportacao& andamento)
{
    Combinacoes k;
    return validar(c, s, k, erros, andamento);
}

// ------------------------------------------------------------------ the run

data::EscritorExportacao escritor(const DbCtx& c, db::Transaction& anexo, const Parametros& p, Saida& saida)
{
    return escritorCom(c, anexo, p, saida, nullptr, nullptr);
}

data::EscritorExportacao anexo_impl::escritorCom(const DbCtx& c, db::Transaction& anexo, const Parametros& p,
                                                 Saida& saida, std::shared_ptr<const Combinacoes> combinacoes,
                                                 std::shared_ptr<EsperaVinculos> esperaLida)
{
    return {kArquivo, [c, &anexo, p, &saida, combinacoes, esperaLida](textfile::Output& out, AndamentoExportacao& a) {
        const Semestre s = *semestre(p.ano, p.semestre);
        textfile::Writer& w = out.open(caminhoArquivo(p.raiz, p.unidade), {kTamanhoRegistro});
        qint64 seq = 1;

        Cabecalho h;
        h.semestre = s;
        h.regerar = p.regerar;
        h.dataGeracao = p.dataGeracao;
        h.hora = p.agora ? p.agora() : QTime::currentTime();
        h.unidade = p.unidade;
        h.razaoSocial = razaoSocial(c);
        w.write(Registroheader(h));

        // The semester's rows are replaced; a registration recorded for any other semester is
        // not recorded again (the only keys kept in memory).
        db::Query apaga(anexo, QStringLiteral("delete from FOLHA where COMP = :COMP"));
        apaga.bind(QStringLiteral("COMP"), s.competencia());
        apaga.executeUpdate();
        QSet<QString> gravadas;
        {
            db::Query q(anexo, QStringLiteral("select distinct MATRICULA from FOLHA where MATRICULA is not null"));
            q.execute();
            while (q.next())
                gravadas.insert(q.value(0).toString());
        }

        const Combinacoes k = combinacoes ? *combinacoes : lerCombinacoes(c, s);
        const std::vector<ItemCadastro> cargos = cargosDe(c, k);
        auto lista = [&](const std::vector<ItemCadastro>& itens,
                         const std::function<QString(const ItemCadastro&, qint64)>& registro) {
            qint64 n = 0;
            for (const ItemCadastro& i : itens) {
                data::avancar(a, QStringLiteral("Registro "), ++n, qint64(itens.size()));
                w.write(registro(i, ++seq));
            }
        };
        lista(cargos, [](const ItemCadastro& i, qint64 n) { return RegistroCargos(i.codigo, i.nome, i.tipo, n); });
        lista(setoresDe(c, k), [](const ItemCadastro& i, qint64 n) { return RegistroSetor(i.tipo, i.nome, n); });
        lista(niveisDe(c, cargos), [](const ItemCadastro& i, qint64 n) { return RegistroNivelFunc(i.codigo, i.nome, n); });

        // Persons and bonds come from one read of the bonds (the checks', when they kept it): the
        // persons first, then the bonds.
        std::shared_ptr<EsperaVinculos> espera = esperaLida;
        if (!espera) {
            espera = std::make_shared<EsperaVinculos>();
            lerVinculos(c, s, a, QStringLiteral("Registro "), [&](const BlocoVinculo& b) { espera->guardar(b); });
        }
        qint64 n = 0;
        espera->lerPessoas([&](const Pessoa& pessoa) {
            data::avancar(a, QStringLiteral("Registro "), ++n, espera->pessoas());
            w.write(RegistroFunc(pessoa, ++seq));
        });

        db::Query inclui(anexo, QStringLiteral(
            "insert into FOLHA (TIPO_REGISTRO, CPF, MATRICULA, VINCULO, SIT_FUNCIONAL, CARGO, NIVEL_FUNCIONAL, LOTACAO, "
            "FORMA_INGRESSO, DATA_ADMISS, FORMA_AFAST, DATA_AFAST, VENC_BASE, TOTAL_OUTRAS_VANT, INSS, IRRF, "
            "TOTAL_OUTROS_DESC, NUM_REGISTRO, COMP) values ('8', :CPF, :MATRICULA, :VINCULO, :SIT, :CARGO, :NIVEL, "
            ":LOTACAO, :INGRESSO, :ADMISS, :FORMA_AFAST, :DATA_AFAST, :VENC, :VANT, :INSS, :IRRF, :OUTROS, :NUM, :COMP)"));
        // What the registers leave empty stays null.
        auto texto = [](const QString& v, int largura) { return v.isEmpty() ? db::Value() : db::Value(v.left(largura)); };
        auto data = [](const QDate& d) { return d.isValid() ? db::Value(d) : db::Value(); };
        n = 0;
        espera->lerVinculos([&](const Vinculo& v, const QString& tipo) {
            data::avancar(a, QStringLiteral("Registro "), ++n, espera->vinculos());
            ++seq;
            w.write(RegistroFol(v, seq));
            if (gravadas.contains(v.matricula))
                return;
            inclui.bind(QStringLiteral("CPF"), texto(v.cpf, 14))
                .bind(QStringLiteral("MATRICULA"), texto(v.matricula, 10))
                .bind(QStringLiteral("VINCULO"), texto(tipo, 2))
                .bind(QStringLiteral("SIT"), v.situacao)
                .bind(QStringLiteral("CARGO"), texto(v.cargo, 10))
                .bind(QStringLiteral("NIVEL"), zeros(v.nivel, 4))
                .bind(QStringLiteral("LOTACAO"), texto(v.setor, 10))
                .bind(QStringLiteral("INGRESSO"), texto(v.formaIngresso, 2))
                .bind(QStringLiteral("ADMISS"), data(v.admissao))
                .bind(QStringLiteral("FORMA_AFAST"), texto(v.formaAfastamento, 2))
                .bind(QStringLiteral("DATA_AFAST"), data(v.afastamento))
                .bind(QStringLiteral("VENC"), centavos(v.vencimento).left(14))
                .bind(QStringLiteral("VANT"), centavos(v.outrasVantagens).left(14))
                .bind(QStringLiteral("INSS"), centavos(v.inss).left(14))
                .bind(QStringLiteral("IRRF"), centavos(v.irrf).left(14))
                .bind(QStringLiteral("OUTROS"), centavos(v.outrosDescontos).left(14))
                .bind(QStringLiteral("NUM"), QString::number(seq + 1))
                .bind(QStringLiteral("COMP"), s.competencia());
            inclui.executeUpdate();
            gravadas.insert(v.matricula);
            ++saida.gravadosAnexo;
        });
        // The trailer counts itself and the record after it, as the court's layout has always had it.
        w.write(RegistroTrailler(seq + 2));
        saida.registros = w.lines();
    }};
}

Saida gerar(const DbCtx& c, db::Transaction* anexo, const Parametros& p, AndamentoExportacao& andamento,
            const std::function<bool(const QString&)>& perguntar,
            const std::function<void(const ErrosExportacao&)>& mostrarErros)
{
    Saida saida;
    const std::optional<Semestre> s = semestre(p.ano, p.semestre);
    if (!s) {
        mostrar(c, kInformeSemestre);
        return saida;
    }
    if (!data::componenteValido(p.unidade)) {
        mostrar(c, QStringLiteral("A Unidade Gestora SIAI \"%1\" não é um nome de pasta válido.").arg(p.unidade));
        return saida;
    }
    if (!anexo || !anexo->isActive()) {
        mostrar(c, kSemBanco);
        return saida;
    }
    auto combinacoes = std::make_shared<Combinacoes>();
    std::shared_ptr<EsperaVinculos> espera;
    try {
        // The posts and sectors of the FUNDEB pay rows and the registrations read by the checks
        // serve the file.
        espera = std::make_shared<EsperaVinculos>();
        if (!validar(c, *s, *combinacoes, saida.erros, andamento, espera.get()) && perguntar && perguntar(kPergunta)) {
            saida.resultado = Resultado::Relatorio;
            if (mostrarErros)
                mostrarErros(saida.erros);
            return saida;
        }
    } catch (const data::MessageShownError&) {
        saida.resultado = Resultado::Falhou; // SelectSQL has shown its message
        return saida;
    } catch (const std::exception& e) {
        mostrar(c, QStringLiteral("Erro na geração do Anexo 27:\r") + QString::fromUtf8(e.what()));
        saida.resultado = Resultado::Falhou;
        return saida;
    }

    data::ExportacaoTribunal e;
    e.pasta = pastaSaida(p.raiz, p.unidade);
    e.escritores = {escritorCom(c, *anexo, p, saida, combinacoes, espera)};
    e.sucesso = kSucesso;
    const data::SaidaExportacao r = data::executarExportacao(*anexo, e, andamento, c.env.mensagens);
    saida.resultado = r.resultado == data::ResultadoExportacao::Gerada ? Resultado::Gerada : Resultado::Falhou;
    if (saida.resultado != Resultado::Gerada)
        saida.gravadosAnexo = 0;
    return saida;
}

} // namespace courts::anexo27
