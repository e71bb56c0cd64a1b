#pragma once
namespace app {
int Run(int argc, char** argv);
}
