#include "data/ExportacaoTribunal.h"

#include "data/AppErrors.h"
#include "data/ArquivosGerados.h"

#include <QDir>

namespace data {

void ErrosExportacao::adicionar(const QString& tipo, const QString& tipoDesc, const QString& chave,
                                const QString& descChave, const QString& mensagem)
{
    m_linhas.push_back(ErroExportacao{tipo.left(kTipo), chave.left(kChave), descChave.left(kDescChave),
                                      mensagem.left(kMensagem), tipoDesc.left(kTipoDesc)});
}

QString textoPasso(const QString& texto, qint64 n, qint64 m)
{
    return texto + QString::number(n) + QStringLiteral(" de ") + QString::number(m);
}

void avancar(AndamentoExportacao& a, const QString& texto, qint64 n, qint64 m)
{
    a.passo(texto, n, m);
    if (a.cancelado())
        throw ExportacaoCancelada();
}

bool componenteValido(const QString& valor)
{
    if (valor.isEmpty() || valor == QLatin1String(".") || valor == QLatin1String(".."))
        return false;
    for (QChar c : valor)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c == u':')
            return false;
    return true;
}

void exigirComponente(const QString& valor, const QString& oQue)
{
    if (!componenteValido(valor))
        throw textfile::Error(QStringLiteral("%1 \"%2\" não pode ser usado como nome de pasta ou arquivo: "
                                             "informe um valor sem \"/\", \"\\\", \":\", \"..\" ou caracteres de controle.")
                                  .arg(oQue, valor));
}

namespace {

void mostrar(MessageSink* m, const QString& titulo, const QString& texto, MessageSink::Icon icone)
{
    if (m)
        m->show(titulo, texto, icone);
}

} // namespace

SaidaExportacao executarExportacao(db::Transaction& tx, const ExportacaoTribunal& e, AndamentoExportacao& andamento,
                                   MessageSink* mensagens)
{
    SaidaExportacao s;
    if (e.portao && !e.portao())
        return s;
    if (e.preparar) {
        try {
            e.preparar();
        } catch (const textfile::Error& erro) {
            mostrar(mensagens, e.tituloMensagem, erro.message(), MessageSink::Icon::Warning);
            s.falha = erro.message();
            s.resultado = ResultadoExportacao::Falhou;
            return s;
        }
    }
    if (!QDir().mkpath(e.pasta)) {
        mostrar(mensagens, kAttentionTitle, QStringLiteral("Erro ao tentar criar o diretório, tente novamente"),
                MessageSink::Icon::Warning);
        s.resultado = ResultadoExportacao::PastaNaoCriada;
        return s;
    }

    QString emCurso;
    auto desfazer = [&](const QString& falha, bool mostrarFalha) {
        try {
            tx.rollbackRetaining();
        } catch (const std::exception&) {
            // The transaction is already gone; nothing of the run was committed.
        }
        s.falha = falha;
        if (mostrarFalha)
            mostrar(mensagens, e.tituloMensagem, falha, MessageSink::Icon::Warning);
    };
    try {
        for (const auto& verificacao : e.verificacoes)
            verificacao(s.erros, andamento);
        if (!s.erros.vazio()) {
            s.resultado = ResultadoExportacao::ComErros;
            if (e.mostrarErros)
                e.mostrarErros(s.erros);
            return s;
        }
        textfile::Output saida;
        if (e.renomear)
            saida.setRename(e.renomear);
        for (const EscritorExportacao& w : e.escritores) {
            emCurso = w.nome;
            w.escrever(saida, andamento);
            if (andamento.cancelado())
                throw ExportacaoCancelada();
        }
        emCurso.clear();
        // The run's rows and the files' own are committed before the files take their names.
        s.arquivos = gravarComHistorico(saida, tx, &s.avisos);
        for (const QString& a : std::as_const(s.avisos))
            mostrar(mensagens, e.tituloMensagem, a, MessageSink::Icon::Warning);
    } catch (const ExportacaoCancelada& c) {
        s.resultado = ResultadoExportacao::Cancelada;
        desfazer(c.message() + QStringLiteral("\rNenhum arquivo foi gravado."), true);
        return s;
    } catch (const MessageShownError& m) {
        // SelectSQL has saved the statement and shown its message.
        s.resultado = ResultadoExportacao::Falhou;
        desfazer(m.message(), false);
        return s;
    } catch (const textfile::Error& erro) {
        s.resultado = ResultadoExportacao::Falhou;
        desfazer(falhaEm(emCurso, erro.message()), true);
        return s;
    } catch (const db::Error& erro) {
        s.resultado = ResultadoExportacao::Falhou;
        desfazer(falhaEm(emCurso, erro.serverText()), true);
        return s;
    } catch (const std::exception& erro) {
        s.resultado = ResultadoExportacao::Falhou;
        desfazer(falhaEm(emCurso, QString::fromUtf8(erro.what())), true);
        return s;
    }
    s.resultado = ResultadoExportacao::Gerada;
    mostrar(mensagens, kAppTitle, e.sucesso, MessageSink::Icon::Information);
    return s;
}

QString falhaEm(const QString& arquivo, const QString& motivo)
{
    const QString onde = arquivo.isEmpty() ? QStringLiteral("A geração falhou")
                                           : QStringLiteral("A geração falhou em \"%1\"").arg(arquivo);
    return onde + QStringLiteral(": ") + motivo + QStringLiteral("\rNenhum arquivo foi gravado e nada foi registrado.");
}

} // namespace data
