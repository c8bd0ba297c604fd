#include "sim/ErrosSIM.h"

#include "data/FuncaoGeral.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sim {

namespace {

const QString kTracos = QString(80, QLatin1Char('-'));

QString contagem(int n)
{
    return FuncaoGeral::PadleftChar(QString::number(n), QLatin1Char('0'), 7);
}

} // namespace

QString ErrosSIM::caminho(const QString& raiz, const QString& ano, const QString& mes)
{
    return QDir(raiz).filePath(QStringLiteral("bin/Erros_sim") + ano + mes + QStringLiteral(".txt"));
}

ErrosSIM::ErrosSIM(const QString& caminho) : m_caminho(caminho)
{
    const QFileInfo info(caminho);
    if (!QDir().mkpath(info.absolutePath()))
        throw textfile::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(info.absolutePath()));
    if (info.exists() && !QFile::remove(caminho))
        throw textfile::Error(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(caminho));
    m_writer = &m_saida.open(caminho, {.lineLength = 0, .endLastLine = true});
}

void ErrosSIM::linha(const QString& texto)
{
    m_writer->write(texto);
}

void ErrosSIM::espacador()
{
    m_writer->write(QStringLiteral("\r"));
}

void ErrosSIM::concluir()
{
    m_saida.commit();
}

BlocoCritica::BlocoCritica(ErrosSIM& arquivo, const QString& literal, const QString& ano, const QString& mes,
                           const QString& versao, const QString& rotuloTotal, bool& avisoRun)
    : m_arquivo(arquivo), m_literal(literal), m_ano(ano), m_mes(mes), m_versao(versao), m_rotuloTotal(rotuloTotal),
      m_avisoRun(avisoRun)
{
}

void BlocoCritica::iniciar()
{
    m_arquivo.linha(kTracos);
    m_arquivo.linha(m_literal + m_ano + m_mes + QStringLiteral(".CPF Versão do Orçamento: ") + m_versao);
    m_arquivo.linha(kTracos);
    m_arquivo.espacador();
}

void BlocoCritica::novaUnidade(const QString& cabecalho)
{
    m_cabecalho = cabecalho;
    m_cabecalhoEscrito = false;
    m_marcada = false;
}

void BlocoCritica::fimUnidade()
{
    if (m_marcada)
        ++m_unidades;
    m_cabecalhoEscrito = false;
    m_marcada = false;
}

void BlocoCritica::cabecalho(bool espacoApos)
{
    if (m_cabecalhoEscrito || m_cabecalho.isEmpty())
        return;
    m_arquivo.linha(m_cabecalho);
    if (espacoApos)
        m_arquivo.espacador();
    m_cabecalhoEscrito = true;
}

void BlocoCritica::achado(const QStringList& linhas, const Efeito& efeito, bool espacoDepois,
                          bool espacoAposCabecalho)
{
    cabecalho(espacoAposCabecalho);
    for (const QString& l : linhas)
        m_arquivo.linha(l);
    if (espacoDepois)
        m_arquivo.espacador();
    aplicar(efeito);
}

void BlocoCritica::aplicar(const Efeito& efeito)
{
    if (efeito.resultado)
        m_resultado = true;
    if (efeito.erro)
        ++m_erros;
    if (efeito.aviso)
        ++m_avisos;
    if (efeito.avisoRun)
        m_avisoRun = true;
    if (efeito.marca)
        m_marcada = true;
}

void BlocoCritica::terminar()
{
    m_arquivo.linha(kTracos);
    m_arquivo.linha(QStringLiteral("Erros: ") + contagem(m_erros) + QStringLiteral("   Avisos: ") + contagem(m_avisos) +
                    m_rotuloTotal + contagem(m_unidades));
    m_arquivo.linha(kTracos);
    m_arquivo.espacador();
}

QString cabecalhoVinculo(const QString& matricula, const QString& nome)
{
    return matricula.left(6) + QLatin1Char('-') + matricula.mid(6, 7) + QLatin1Char(' ') + nome;
}

bool naLista(const QString& valor, const QString& lista)
{
    return !valor.isEmpty() && lista.contains(valor);
}

} // namespace sim
