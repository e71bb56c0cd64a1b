#include "HttpServer.h"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <thread>
#include <vector>

namespace svc {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct HttpServer::Impl {
  HttpConfig cfg;
  Api& api;
  asio::io_context io;
  std::unique_ptr<asio::ssl::context> tls;
  tcp::acceptor acceptor;
  std::atomic<int> connections{0};

  Impl(HttpConfig c, Api& a) : cfg(std::move(c)), api(a), acceptor(io) {
    if (!cfg.certFile.empty()) {
      tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
      tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                       asio::ssl::context::single_dh_use);
      tls->use_certificate_chain_file(cfg.certFile);
      tls->use_private_key_file(cfg.keyFile, asio::ssl::context::pem);
    }
    tcp::endpoint ep(asio::ip::make_address(cfg.address), static_cast<unsigned short>(cfg.port));
    acceptor.open(ep.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(ep);
    acceptor.listen(asio::socket_base::max_listen_connections);
  }

  void Accept();
};

namespace {

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(HttpServer::Impl& s, Stream stream, std::string remote)
      : srv_(s), stream_(std::move(stream)), remote_(std::move(remote)) {}
  ~Session() { --srv_.connections; }

  void Start() {
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      ReadHeader();
    } else {
      beast::get_lowest_layer(stream_).expires_after(srv_.cfg.readTimeout);
      stream_.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code ec) {
                                if (!ec) self->ReadHeader();
                              });
    }
  }

 private:
  void ReadHeader() {
    parser_.emplace();
    parser_->header_limit(8 * 1024);
    parser_->body_limit(cMaxSubmissionBody);  // the largest any route takes; narrowed once the route is known
    beast::get_lowest_layer(stream_).expires_after(srv_.cfg.idleTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec) return Fail(ec);
    auto& h = parser_->get();
    size_t limit = Api::BodyLimit(std::string(h.method_string()), std::string(h.target()));
    parser_->body_limit(limit);
    if (parser_->content_length() && *parser_->content_length() > limit) return Refuse(413, "the body is too large");
    beast::get_lowest_layer(stream_).expires_after(srv_.cfg.readTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code readEc, size_t) { self->OnRequest(readEc); });
  }

  void Fail(beast::error_code ec) {
    if (ec == http::error::body_limit) return Refuse(413, "the body is too large");
    if (ec == http::error::header_limit) return Refuse(431, "the request's header is too large");
    if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == beast::error::timeout ||
        ec == asio::error::operation_aborted || ec == asio::error::connection_reset)
      return Close();
    if (ec.category() == beast::error_code(http::error::bad_method).category())
      return Refuse(400, "the request is not valid HTTP/1.1");
    Close();
  }

  void OnRequest(beast::error_code ec) {
    if (ec) return Fail(ec);
    auto& m = parser_->get();
    Request req;
    req.method = std::string(m.method_string());
    req.target = std::string(m.target());
    req.body = std::move(m.body());
    req.remote = remote_;
    if (!srv_.cfg.trustedProxy.empty() && remote_ == srv_.cfg.trustedProxy) {
      if (auto it = m.find("X-Forwarded-For"); it != m.end()) {
        std::string v(it->value());
        size_t comma = v.rfind(',');
        std::string last = comma == std::string::npos ? v : v.substr(comma + 1);
        while (!last.empty() && last.front() == ' ') last.erase(0, 1);
        while (!last.empty() && last.back() == ' ') last.pop_back();
        beast::error_code bad;
        asio::ip::make_address(last, bad);
        if (!bad) req.remote = last;
      }
    }
    if (auto it = m.find(http::field::authorization); it != m.end()) req.authorization = std::string(it->value());
    if (auto it = m.find(http::field::origin); it != m.end()) req.origin = std::string(it->value());
    Response r = srv_.api.Handle(req);
    Send(r, m.keep_alive(), m.version());
  }

  void Refuse(int status, const char* reason) {
    Response r;
    r.status = status;
    r.body = std::string("{\"error\":\"") + reason + "\"}";
    Send(r, false, 11);
  }

  void Send(const Response& r, bool keepAlive, unsigned version) {
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(r.status), version);
    res->set(http::field::server, "tufton");
    if (!r.contentType.empty()) res->set(http::field::content_type, r.contentType);
    res->set(http::field::cache_control, "no-store");
    for (const auto& [k, v] : r.headers) res->set(k, v);
    res->body() = r.body;
    res->keep_alive(keepAlive);
    res->prepare_payload();
    beast::get_lowest_layer(stream_).expires_after(srv_.cfg.readTimeout);
    http::async_write(stream_, *res, [self = this->shared_from_this(), res](beast::error_code ec, size_t) {
      if (ec || !res->keep_alive()) return self->Close();
      self->ReadHeader();
    });
  }

  void Close() {
    beast::error_code ec;
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    } else {
      beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_send, ec);
    }
  }

  HttpServer::Impl& srv_;
  Stream stream_;
  std::string remote_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

void HttpServer::Impl::Accept() {
  acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      if (connections.load() >= cfg.maxConnections) {
        beast::error_code ignored;
        socket.close(ignored);  // over the bound: the client retries later
      } else {
        ++connections;
        beast::error_code rec;
        auto ep = socket.remote_endpoint(rec);
        std::string remote = rec ? "unknown" : ep.address().to_string();
        socket.set_option(tcp::no_delay(true), rec);
        if (tls) {
          std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
              *this, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls), remote)
              ->Start();
        } else {
          std::make_shared<Session<beast::tcp_stream>>(*this, beast::tcp_stream(std::move(socket)), remote)->Start();
        }
      }
    }
    Accept();
  });
}

HttpServer::HttpServer(HttpConfig cfg, Api& api) : impl_(std::make_unique<Impl>(std::move(cfg), api)) {}
HttpServer::~HttpServer() = default;

int HttpServer::Port() const { return impl_->acceptor.local_endpoint().port(); }

void HttpServer::Run() {
  impl_->Accept();
  std::vector<std::thread> threads;
  for (int i = 1; i < impl_->cfg.threads; ++i) threads.emplace_back([this] { impl_->io.run(); });
  impl_->io.run();
  for (auto& t : threads) t.join();
}

void HttpServer::Stop() { impl_->io.stop(); }

}  // namespace svc
