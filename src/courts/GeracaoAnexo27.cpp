#include "courts/GeracaoAnexo27.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QSet>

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
const QString kMeses = QStringLiteral("(:M1, :M2, :M3, :M4, :M5, :M6)");
// The semester's pay rows of FUNDEB sources, of any payroll type.
const QString kFolhaFundeb = QStringLiteral(
    "from FOLHA fol join FONTE fo on fo.CODIGO = fol.CD_FONTE and fo.FUNDEB = 'S' "
    "where fol.ANO_REF = :ANO and fol.MES_REF in (:M1, :M2, :M3, :M4, :M5, :M6) ");

// Posts, sectors, levels, persons and bonds of those pay rows, each list as written.
const QString kCargos = QStringLiteral(
    "select c.CODIGO, c.NOME, c.TIPO_CARGO_ANEXO_27, c.NIVEL_FUNCIONAL") + kContagem
    + QStringLiteral("from CARGOS c where c.CODIGO in (select distinct fol.CD_CARGO ") + kFolhaFundeb
    + QStringLiteral(") order by c.NOME, c.CODIGO");
const QString kSetores = QStringLiteral(
    "select s.CODIGO, s.NOME, o.NUM_ORGAO || uo.NUM_UO || s.NUM_SETOR as NUMERO") + kContagem
    + QStringLiteral("from SETOR s left join ORGAO o on o.CODIGO = s.CD_ORGAO "
                     "left join UNID_ORC uo on uo.CODIGO = s.CD_UNID_ORC "
                     "where s.CODIGO in (select distinct fol.CD_SETOR ") + kFolhaFundeb
    + QStringLiteral(") order by s.NOME, s.CODIGO");
const QString kNiveis = QStringLiteral(
    "select c.NIVEL_FUNCIONAL as REFERENCIA, n.CODIGO, n.DESCRICAO") + kContagem
    + QStringLiteral("from (select distinct c0.NIVEL_FUNCIONAL from CARGOS c0 where c0.NIVEL_FUNCIONAL is not null "
                     "and c0.CODIGO in (select distinct fol.CD_CARGO ") + kFolhaFundeb
    + QStringLiteral(")) c left join NIVEL_FUNCIONAL n on n.CODIGO = c.NIVEL_FUNCIONAL "
                     "order by n.DESCRICAO, c.NIVEL_FUNCIONAL");
const QString kPessoas = QStringLiteral(
    "select vf.MATRICULA, fu.NOME, fu.CPF, fu.RG, fu.T_ELEITOR, fu.DATANASC, fu.SEXO, fu.GRAU_INSTRUCAO") + kContagem
    + QStringLiteral("from (select distinct fol.MATRICULA ") + kFolhaFundeb
    + QStringLiteral(") m join VINCULOS_FUNCIONARIO vf on vf.MATRICULA = m.MATRICULA "
                     "join FUNCIONARIO fu on fu.MATRICULA = vf.CD_FUNCIONA order by fu.NOME, vf.MATRICULA");
// One row per combination of the bond's data with the post and sector of its FUNDEB pay
// rows; the five sums of every bond in one grouped read over the semester's pay rows of
// payroll types N, C and O, whatever their source.
const QString kVinculos = QStringLiteral(
    "select distinct fu.NOME, fu.CPF, vf.MATRICULA, vf.VINCULO, v.TIPO_SITUACAO_FUNCIONAL_SIAI as SITUACAO, "
    "v.FORMA_INGRESSO_ANEXO_27 as INGRESSO, vf.FORMA_AFASTAMENTO_ANEXO_27 as FORMA_AFAST, "
    "vf.DATA_AFASTAMENTO_ANEXO_27 as DATA_AFAST, vf.CARGO, vf.DAT_ADMISS, c.NIVEL_FUNCIONAL, "
    "o.NUM_ORGAO || uo.NUM_UO || s.NUM_SETOR as SETOR, sm.VENC, sm.VANT, sm.INSS, sm.IRRF, sm.OUTROS ")
    + QStringLiteral("from (select distinct fol.MATRICULA, fol.CD_CARGO, fol.CD_SETOR ") + kFolhaFundeb
    + QStringLiteral(") p join VINCULOS_FUNCIONARIO vf on vf.MATRICULA = p.MATRICULA "
                     "join FUNCIONARIO fu on fu.MATRICULA = vf.CD_FUNCIONA "
                     "join VINCULOS v on v.CODIGO = vf.VINCULO "
                     "join CARGOS c on c.CODIGO = p.CD_CARGO "
                     "join SETOR s on s.CODIGO = p.CD_SETOR "
                     "left join ORGAO o on o.CODIGO = s.CD_ORGAO "
                     "left join UNID_ORC uo on uo.CODIGO = s.CD_UNID_ORC "
                     "left join (select f2.MATRICULA, "
                     "sum(iif(t.CODIGO = 101, f2.VL_TOTAL_PRO, 0)) as VENC, "
                     "sum(iif(t.NATUREZA = 'VANTAGEM' and t.CODIGO <> 101, f2.VL_TOTAL_PRO, 0)) as VANT, "
                     "sum(iif(t.CODIGO = 201, f2.VL_TOTAL_DSP, 0)) as INSS, "
                     "sum(iif(t.CODIGO = 203, f2.VL_TOTAL_DSP, 0)) as IRRF, "
                     "sum(iif(t.NATUREZA = 'DESCONTO' and t.CODIGO in (201, 203, 202, 299) "
                     "and f2.CD_PROVENTO not in (198, 196), f2.VL_TOTAL_DSP, 0)) as OUTROS "
                     "from FOLHA f2 join EVENTOS_SIAI_RN e on e.CD_PROVENTOS = f2.CD_PROVENTO "
                     "join TIPO_EVENTO_SIAI_RN t on t.CODIGO = e.CD_TP_EVE_SIAI "
                     "where f2.ANO_REF = :ANO and f2.MES_REF in (:M1, :M2, :M3, :M4, :M5, :M6) "
                     "and f2.TIPOFOLHA in ('N', 'C', 'O') group by f2.MATRICULA) sm on sm.MATRICULA = vf.MATRICULA "
                     "order by fu.NOME, vf.MATRICULA, c.NIVEL_FUNCIONAL, SETOR, vf.CARGO");

// The number of bond records, for the gauge: the combinations of registration, post and
// sector of the FUNDEB pay rows, counted without the bonds' sums.
qint64 contarVinculos(const DbCtx& c, const Semestre& s)
{
    QryTemp q(c.tx);
    abrir(c, q,
          QStringLiteral("select count(*) from (select distinct fol.MATRICULA, fol.CD_CARGO, fol.CD_SETOR ")
              + kFolhaFundeb + u')',
          periodo(s));
    return q.next() ? q.value(0).toInt() : 0;
}

Vinculo vinculoDe(const QryTemp& q)
{
    Vinculo v;
    v.cpf = txt(q, "CPF");
    v.matricula = txt(q, "MATRICULA");
    v.situacao = situacao(txt(q, "SITUACAO").trimmed());
    v.cargo = txt(q, "CARGO");
    v.nivel = txt(q, "NIVEL_FUNCIONAL");
    v.setor = txt(q, "SETOR");
    v.formaIngresso = txt(q, "INGRESSO");
    v.formaAfastamento = txt(q, "FORMA_AFAST");
    v.admissao = dia(q, "DAT_ADMISS");
    v.afastamento = dia(q, "DATA_AFAST");
    v.vencimento = soma(q, "VENC");
    v.outrasVantagens = soma(q, "VANT");
    v.inss = soma(q, "INSS");
    v.irrf = soma(q, "IRRF");
    v.outrosDescontos = soma(q, "OUTROS");
    return v;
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
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Vinculos: "), n, totalDe(q));
            auto falta = [&](const char* m) {
                e.adicionar(QStringLiteral("ERRO_VINCULOS"), QStringLiteral("Erros Vinculos :"), txt(q, "CODIGO"),
                            txt(q, "NOME"), QString::fromUtf8(m));
            };
            if (vazio(txt(q, "CODIGO")))
                falta("Preencha o Codigo do Vinculo no cadastro de Vinculos.");
            if (vazio(txt(q, "FORMA_INGRESSO_ANEXO_27")))
                falta("Preencha a forma de ingresso do anexo 27 no cadastro de Vinculos.");
            if (vazio(txt(q, "TIPO_SITUACAO_FUNCIONAL_SIAI")))
                falta("Preencha a situacao funcional do anexo 27 no cadastro de Vinculos.");
        }
    };
}

Verificacao validaSetor(const DbCtx& c, const Semestre& s)
{
    return [c, s](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, kSetores, periodo(s));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Setores: "), n, totalDe(q));
            if (vazio(txt(q, "NUMERO")))
                e.adicionar(QStringLiteral("ERRO_SETOR"), QStringLiteral("Erros Setores :"), txt(q, "CODIGO"),
                            txt(q, "NOME"), QStringLiteral("Preencha o Codigo do setor no cadastro de setores."));
        }
    };
}

Verificacao validacargos(const DbCtx& c, const Semestre& s)
{
    return [c, s](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, kCargos, periodo(s));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Cargos: "), n, totalDe(q));
            auto falta = [&](const char* m) {
                e.adicionar(QStringLiteral("ERRO_CARGOS"), QStringLiteral("Erros Cargos :"), txt(q, "CODIGO"),
                            txt(q, "NOME"), QString::fromUtf8(m));
            };
            if (vazio(txt(q, "TIPO_CARGO_ANEXO_27")))
                falta("Preencha o Tipo de cargo Anexo 27 no cadastro de cargos.");
            if (vazio(txt(q, "NIVEL_FUNCIONAL")))
                falta("Preencha o Nivel funcional do Cargo  no cadastro de cargos.");
        }
    };
}

Verificacao validanivelfuncional(const DbCtx& c, const Semestre& s)
{
    return [c, s](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, kNiveis, periodo(s));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Niveis Funcionais: "), n, totalDe(q));
            // A post pointing at a level that is not registered shows the level it names.
            const QString codigo = q.isNull(QStringLiteral("CODIGO")) ? QString() : txt(q, "CODIGO");
            auto falta = [&](const char* m) {
                e.adicionar(QStringLiteral("ERRO_NIVEL"), QStringLiteral("Erros Niveis Salariais :"),
                            codigo.isEmpty() ? txt(q, "REFERENCIA") : codigo, txt(q, "DESCRICAO"),
                            QString::fromUtf8(m));
            };
            if (vazio(codigo))
                falta("Preencha o Codigo do nivel no cadastro de Niveis Funcionais.");
            if (vazio(txt(q, "DESCRICAO")))
                falta("Preencha a descrição do nivel no cadastro de Niveis Funcionais.");
        }
    };
}

Verificacao validafuncionarios(const DbCtx& c, const Semestre& s)
{
    return [c, s](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, kPessoas, periodo(s));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Funcionarios "), n, totalDe(q));
            auto falta = [&](const QString& m) {
                e.adicionar(QStringLiteral("ERRO_FUNCIONARIO"), QStringLiteral("Erros nos Funcionários :"),
                            txt(q, "MATRICULA"), txt(q, "NOME"), m);
            };
            if (vazio(txt(q, "CPF")))
                falta(QStringLiteral("Valor do campo cpf do funcionario no cadadstro de Funcionarios."));
            if (q.isNull(QStringLiteral("DATANASC")))
                falta(QStringLiteral("Valor do campo Data de Nascimento inválido: ")
                      + FuncaoGeral::FormataData(QDate(1899, 12, 30)));
            if (txt(q, "RG").isEmpty())
                falta(QStringLiteral("Preencha o RG do funcionario."));
            if (txt(q, "T_ELEITOR").isEmpty())
                falta(QStringLiteral("Preencha o Titulo de eleitor do funcionario."));
            if (vazio(txt(q, "SEXO")))
                falta(QStringLiteral("Preencha o Sexo do funcionario."));
            const QString grau = txt(q, "GRAU_INSTRUCAO");
            if (grau.isEmpty() || grau == QLatin1String("00"))
                falta(QStringLiteral("Preencha o Grau de Instrução do funcionario."));
        }
    };
}

Verificacao validafolha(const DbCtx& c, const Semestre& s)
{
    return [c, s](ErrosExportacao& e, AndamentoExportacao& a) {
        const qint64 total = contarVinculos(c, s);
        QryTemp q(c.tx);
        abrir(c, q, kVinculos, periodo(s));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados da Folha "), n, total);
            auto falta = [&](const QString& m) {
                e.adicionar(QStringLiteral("ERRO_FOL"), QStringLiteral("Erros na Folha :"), txt(q, "MATRICULA"),
                            txt(q, "NOME"), m);
            };
            if (vazio(txt(q, "MATRICULA")))
                falta(QStringLiteral("Valor do campo matricula em branco: "));
            if (vazio(txt(q, "CARGO")))
                falta(QStringLiteral("Valor do campo cargo esta em branco: "));
            if (vazio(txt(q, "SETOR")))
                falta(QStringLiteral("Valor do campo Setor esta em branco: "));
            if (q.isNull(QStringLiteral("DAT_ADMISS")))
                falta(QStringLiteral("Valor do campo Data de admissao esta em branco: "));
            const std::pair<const char*, const char*> somas[] = {
                {"VENC", "Vencimento base"}, {"VANT", "Outras vantagens"}, {"INSS", "INSS"},
                {"IRRF", "IRRF"}, {"OUTROS", "Outros descontos"}};
            for (const auto& [coluna, campo] : somas)
                if (const sys::Currency v = soma(q, coluna); v < sys::Currency())
                    falta(QStringLiteral("Valor negativo em %1: %2")
                              .arg(QString::fromUtf8(campo), FuncaoGeral::FormatarValor(v)));
        }
    };
}

bool validaInformacoes(const DbCtx& c, const Semestre& s, ErrosExportacao& erros, AndamentoExportacao& andamento)
{
    erros.limpar();
    for (const Verificacao& v : {validaVinculos(c, s), validaSetor(c, s), validacargos(c, s),
                                 validanivelfuncional(c, s), validafuncionarios(c, s), validafolha(c, s)})
        v(erros, andamento);
    return erros.vazio();
}

// ------------------------------------------------------------------ the run

data::EscritorExportacao escritor(const DbCtx& c, db::Transaction& anexo, const Parametros& p, Saida& saida)
{
    return {kArquivo, [c, &anexo, p, &saida](textfile::Output& out, AndamentoExportacao& a) {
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

        auto lista = [&](const QString& sql, const std::function<QString(const QryTemp&, qint64)>& registro,
                         qint64 total = -1) {
            QryTemp q(c.tx);
            abrir(c, q, sql, periodo(s));
            for (qint64 n = 1; q.next(); ++n) {
                data::avancar(a, QStringLiteral("Registro "), n, total < 0 ? totalDe(q) : total);
                w.write(registro(q, ++seq));
            }
        };
        lista(kCargos, [](const QryTemp& q, qint64 n) {
            return RegistroCargos(txt(q, "CODIGO"), txt(q, "NOME"), txt(q, "TIPO_CARGO_ANEXO_27"), n);
        });
        lista(kSetores, [](const QryTemp& q, qint64 n) { return RegistroSetor(txt(q, "NUMERO"), txt(q, "NOME"), n); });
        lista(kNiveis, [](const QryTemp& q, qint64 n) {
            return RegistroNivelFunc(q.isNull(QStringLiteral("CODIGO")) ? txt(q, "REFERENCIA") : txt(q, "CODIGO"),
                                     txt(q, "DESCRICAO"), n);
        });
        lista(kPessoas, [](const QryTemp& q, qint64 n) {
            Pessoa pe{txt(q, "CPF"), txt(q, "NOME"), txt(q, "RG"), txt(q, "T_ELEITOR"), txt(q, "SEXO"),
                      txt(q, "GRAU_INSTRUCAO"), dia(q, "DATANASC")};
            return RegistroFunc(pe, n);
        });

        db::Query inclui(anexo, QStringLiteral(
            "insert into FOLHA (TIPO_REGISTRO, CPF, MATRICULA, VINCULO, SIT_FUNCIONAL, CARGO, NIVEL_FUNCIONAL, LOTACAO, "
            "FORMA_INGRESSO, DATA_ADMISS, FORMA_AFAST, DATA_AFAST, VENC_BASE, TOTAL_OUTRAS_VANT, INSS, IRRF, "
            "TOTAL_OUTROS_DESC, NUM_REGISTRO, COMP) values ('8', :CPF, :MATRICULA, :VINCULO, :SIT, :CARGO, :NIVEL, "
            ":LOTACAO, :INGRESSO, :ADMISS, :FORMA_AFAST, :DATA_AFAST, :VENC, :VANT, :INSS, :IRRF, :OUTROS, :NUM, :COMP)"));
        lista(kVinculos, [&](const QryTemp& q, qint64 n) {
            const Vinculo v = vinculoDe(q);
            const QString linha = RegistroFol(v, n);
            if (!gravadas.contains(v.matricula)) {
                auto data = [](const QDate& d) { return d.isValid() ? db::Value(d) : db::Value(); };
                // What the registers leave empty stays null.
                auto texto = [](const QString& v) { return v.isEmpty() ? db::Value() : db::Value(v); };
                inclui.bind(QStringLiteral("CPF"), texto(v.cpf.left(14)))
                    .bind(QStringLiteral("MATRICULA"), v.matricula.left(10))
                    .bind(QStringLiteral("VINCULO"), texto(txt(q, "VINCULO").left(2)))
                    .bind(QStringLiteral("SIT"), v.situacao)
                    .bind(QStringLiteral("CARGO"), texto(v.cargo.left(10)))
                    .bind(QStringLiteral("NIVEL"), zeros(v.nivel, 4))
                    .bind(QStringLiteral("LOTACAO"), texto(v.setor.left(10)))
                    .bind(QStringLiteral("INGRESSO"), texto(v.formaIngresso.left(2)))
                    .bind(QStringLiteral("ADMISS"), data(v.admissao))
                    .bind(QStringLiteral("FORMA_AFAST"), texto(v.formaAfastamento.left(2)))
                    .bind(QStringLiteral("DATA_AFAST"), data(v.afastamento))
                    .bind(QStringLiteral("VENC"), centavos(v.vencimento).left(14))
                    .bind(QStringLiteral("VANT"), centavos(v.outrasVantagens).left(14))
                    .bind(QStringLiteral("INSS"), centavos(v.inss).left(14))
                    .bind(QStringLiteral("IRRF"), centavos(v.irrf).left(14))
                    .bind(QStringLiteral("OUTROS"), centavos(v.outrosDescontos).left(14))
                    .bind(QStringLiteral("NUM"), QString::number(n + 1))
                    .bind(QStringLiteral("COMP"), s.competencia());
                inclui.executeUpdate();
                gravadas.insert(v.matricula);
                ++saida.gravadosAnexo;
            }
            return linha;
        }, contarVinculos(c, s));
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
    try {
        if (!validaInformacoes(c, *s, saida.erros, andamento) && perguntar && perguntar(kPergunta)) {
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
    e.escritores = {escritor(c, *anexo, p, saida)};
    e.sucesso = kSucesso;
    const data::SaidaExportacao r = data::executarExportacao(*anexo, e, andamento, c.env.mensagens);
    saida.resultado = r.resultado == data::ResultadoExportacao::Gerada ? Resultado::Gerada : Resultado::Falhou;
    if (saida.resultado != Resultado::Gerada)
        saida.gravadosAnexo = 0;
    return saida;
}

} // namespace courts::anexo27
