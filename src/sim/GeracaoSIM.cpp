#include "sim/GeracaoSIM.h"

#include "data/MessageSink.h"
#include "sim/RegistrosSIM.h"

#include <QDir>

#include <stdexcept>

namespace sim {

const QStringList& TabelaGeradoresSIM::ordem()
{
    static const QStringList o{"AP", "IR", "CR", "FP", "AF", "DS", "RA", "ER", "SR", "BS", "PN"};
    return o;
}

void TabelaGeradoresSIM::registrar(const QString& codigo, GeradorSIM gerador)
{
    if (!ordem().contains(codigo))
        throw std::invalid_argument("arquivo SIM desconhecido: " + codigo.toStdString());
    m_geradores.insert(codigo, std::move(gerador));
}

const GeradorSIM* TabelaGeradoresSIM::gerador(const QString& codigo) const
{
    const auto it = m_geradores.constFind(codigo);
    return it == m_geradores.cend() ? nullptr : &it.value();
}

namespace {

void status(const ContextoGeracao& ctx, const QString& texto)
{
    if (ctx.progresso)
        ctx.progresso->status(texto);
}

} // namespace

namespace {

void registrarCompetencia(const ContextoGeracao& ctx, const ParametrosGeracao& p)
{
    const QString comp = p.ano + p.mes;
    if (db::scalar(ctx.tx, QStringLiteral("SELECT FIRST 1 1 FROM COMP_SIM WHERE COMP = :COMP"),
                   {{QStringLiteral("COMP"), comp}})
            .isNull()) {
        ctx.tx.execute(QStringLiteral("INSERT INTO COMP_SIM (CODIGO, COMP) VALUES (NULL, :COMP)"),
                       {{QStringLiteral("COMP"), comp}});
        ctx.tx.commitRetaining();
    }
}

void imprimirResumo(const ContextoGeracao& ctx, const SaidasGeracao& saidas)
{
    status(ctx, QStringLiteral("Aguarde enquanto o sistema gera o Relatório Consolidado..."));
    if (saidas.imprimirResumo)
        saidas.imprimirResumo();
}

} // namespace

FimGeracao processaSIM(const ContextoGeracao& ctx, const ParametrosGeracao& p, const TabelaGeradoresSIM& geradores,
                       const SaidasGeracao& saidas)
{
    if (p.somenteResumo) {
        imprimirResumo(ctx, saidas);
        registrarCompetencia(ctx, p);
        return FimGeracao::Resumo;
    }
    AnalisadorSIM& analisador = ctx.analisador;
    QString msg;
    if (!analisador.VerificaMesAnterior(p.ano, p.mes, p.codmun, msg)) {
        if (ctx.env.mensagens)
            ctx.env.mensagens->show(QStringLiteral("dodudi"), msg, data::MessageSink::Icon::Information);
        return FimGeracao::MesAnterior;
    }

    if (p.criticas) {
        const ContextoCritica cc{ctx.tx, ctx.env, ctx.env.root, ctx.progresso, ctx.env.hoje};
        ParametrosCritica pc;
        pc.mes = p.mes;
        pc.ano = p.ano;
        pc.versao = p.versao;
        pc.codmun = p.codmun;
        for (qint64 v : p.vinculos)
            pc.vinculos << int(v);
        pc.avisar = p.avisar;
        pc.prefeitura = p.prefeitura;
        ArquivosCritica arquivos;
        arquivos.ap = p.arquivos.contains(QStringLiteral("AP"));
        arquivos.cr = p.arquivos.contains(QStringLiteral("CR"));
        arquivos.ir = p.arquivos.contains(QStringLiteral("IR"));
        arquivos.af = p.arquivos.contains(QStringLiteral("AF"));
        arquivos.ds = p.arquivos.contains(QStringLiteral("DS"));
        arquivos.er = p.arquivos.contains(QStringLiteral("ER"));
        arquivos.sr = p.arquivos.contains(QStringLiteral("SR"));
        const ResultadoCriticas r = ProcessaCriticasSIM(cc, pc, arquivos);
        if (r.falhou)
            return FimGeracao::FalhaCritica;
        if (r.erro || (r.aviso && p.avisar)) {
            if (saidas.imprimirCriticas)
                saidas.imprimirCriticas();
            return FimGeracao::Critica;
        }
    }

    analisador.fano = p.ano;
    analisador.fmes = p.mes;
    analisador.fdiretorio = p.pasta;
    analisador.progresso = ctx.progresso;
    analisador.LimparComp(p.mes, p.ano);
    for (const QString& codigo : TabelaGeradoresSIM::ordem()) {
        const bool sempre = codigo == u"BS" || codigo == u"PN";
        if (!sempre && !p.arquivos.contains(codigo))
            continue;
        const GeradorSIM* g = geradores.gerador(codigo);
        if (!g)
            continue;
        const QString nome = sempre ? nomeArquivoSIM(codigo, p.ano, p.mes) : p.arquivos.value(codigo);
        (*g)(ctx, p, QDir(p.pasta).filePath(nome));
    }

    status(ctx, QStringLiteral("Status: Validando Arquivos"));
    if (!analisador.Analisar()) {
        if (saidas.imprimirErros)
            saidas.imprimirErros(relatorioErrosSIM(ctx.env.root));
        return FimGeracao::Analise;
    }
    status(ctx, QStringLiteral("Operação Completada com sucesso"));
    imprimirResumo(ctx, saidas);
    registrarCompetencia(ctx, p);
    return FimGeracao::Concluida;
}

} // namespace sim
