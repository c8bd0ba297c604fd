#include "integration/ImportaFotos.h"

#include "integration/ArquivoFoto.h"
#include "integration/TrocaFuncionarios.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <optional>

namespace integration {

namespace {

const char* const kObrigatoriosFoto[] = {
    "NOME", "DATANASC", "CPF", "RUA", "NRUA", "BAIRRO", "CEP", "COD_IBGE", "GRAU_INSTRUCAO", "RG", "ORG_EMISSOR",
    "T_ELEITOR", "ESTADO_CIVIL", "SEXO", "MAE", "CD_NATURALIDADE", "NACIONALIDADE", "CAPCIVIL", "DATA_EMISS_RG",
    "ZONA_ELEITORAL", "SECAO_ELEITORAL", "TIPO_PIS_PASEP"};

// The person's labels, as the employee register shows them; a column without one is named by itself.
QString rotuloPessoa(const QString& coluna)
{
    static const QHash<QString, QString> r = [] {
        QHash<QString, QString> h;
        for (const troca::Campo& c : troca::camposFuncionario())
            if (c.origem == troca::Origem::Pessoa && c.rotulo)
                h.insert(QString::fromLatin1(c.nome), QString::fromUtf8(c.rotulo));
        return h;
    }();
    return r.value(coluna, coluna);
}

} // namespace

QString pastaFotos(const QString& raiz)
{
    return QDir(raiz).filePath(QStringLiteral("recadastramento/fotos"));
}

std::vector<CriticaFoto> validarPessoa(db::Transaction& tx, std::int64_t pessoa)
{
    std::vector<CriticaFoto> r;
    db::Query q(tx, QStringLiteral("SELECT * FROM FUNCIONARIO WHERE MATRICULA = :M"));
    q.bind(QStringLiteral("M"), db::Value(pessoa));
    q.execute();
    if (!q.next())
        return r;
    const QString nome = q.value(QStringLiteral("NOME")).toString().trimmed();
    const QString matricula = QString::number(pessoa);
    const QDate limite(1910, 1, 1);
    QSet<QString> obrigatorios;
    for (const char* c : kObrigatoriosFoto)
        obrigatorios.insert(QString::fromLatin1(c));
    const auto& colunas = q.columns();
    for (int i = 0; i < int(colunas.size()); ++i) {
        const QString col = colunas[std::size_t(i)].name;
        const db::Value v = q.value(i);
        const bool data = v.holds<QDate>() || v.holds<QDateTime>();
        QString problema;
        if (data && v.toDate().isValid() && v.toDate() <= limite)
            problema = QStringLiteral("Campo \"%1\" com data inválida").arg(rotuloPessoa(col));
        else if (obrigatorios.contains(col) && (v.isNull() || v.toString().trimmed().isEmpty()))
            problema = QStringLiteral("Preencha o campo \"%1\"").arg(rotuloPessoa(col));
        if (!problema.isEmpty())
            r.push_back({matricula + QStringLiteral(" - ") + nome, problema, matricula, nome});
    }
    return r;
}

ResultadoFotos importarFotos(db::Transaction& tx, const QString& pasta, const QStringList& arquivos, ChaveFoto chave,
                             const std::function<void(int, const QByteArray&)>& passo)
{
    ResultadoFotos r;
    // ("+ 0": sorting the few rows found, rather than walking the whole key index in order for each
    // photo.)
    db::Query porCpf(tx,
                     QStringLiteral("SELECT FIRST 1 MATRICULA FROM FUNCIONARIO WHERE CPF = :C ORDER BY MATRICULA + 0"));
    db::Query porCodigo(tx, QStringLiteral("SELECT MATRICULA FROM FUNCIONARIO WHERE MATRICULA = :C"));
    for (int i = 0; i < arquivos.size(); ++i) {
        const QString arquivo = arquivos[i];
        const QString cpf = chave == ChaveFoto::Cpf ? chaveDoArquivo(arquivo, chave) : QString();
        try {
            std::optional<std::int64_t> pessoa;
            const QString k = chaveDoArquivo(arquivo, chave);
            db::Query& q = chave == ChaveFoto::Cpf ? porCpf : porCodigo;
            if (!k.isEmpty()) {
                bool ok = true;
                q.bind(QStringLiteral("C"), chave == ChaveFoto::Cpf ? db::Value(k) : db::Value(std::int64_t(k.toLongLong(&ok))));
                q.execute();
                if (ok && q.next())
                    pessoa = q.value(0).toInt();
                q.close();
            }
            if (!pessoa) {
                r.criticas.push_back({QString(), kMsgFuncNaoEncontrado + arquivo, QString(), QString()});
                if (passo)
                    passo(i, {});
                continue;
            }
            // Checked before a byte is read: a file of the folder, no link leading elsewhere, no
            // larger than a photo ever is.
            const LeituraFoto lida = lerFoto(pasta, arquivo);
            if (!lida.problema.isEmpty()) {
                r.erros << QStringLiteral("Erro: ") + cpf + QStringLiteral(" - ") + lida.problema;
                if (passo)
                    passo(i, {});
                continue;
            }
            const QByteArray& bytes = lida.bytes;
            if (!imagemFotoValida(bytes, arquivo))
                throw std::runtime_error("imagem ilegível");
            if (passo)
                passo(i, bytes);
            const std::vector<CriticaFoto> c = validarPessoa(tx, *pessoa);
            if (!c.empty()) {
                r.criticas.insert(r.criticas.end(), c.begin(), c.end());
                continue;
            }
            tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET FOTO = :F WHERE MATRICULA = :M"),
                       {{QStringLiteral("F"), db::Value(bytes)}, {QStringLiteral("M"), db::Value(*pessoa)}});
            tx.commitRetaining();
            ++r.gravadas;
        } catch (const std::exception&) {
            r.erros << QStringLiteral("Erro: ") + cpf;
        }
    }
    return r;
}

} // namespace integration
