// Linked with the whole of one layer's library and the layers below it alone (cmake/layers.cmake):
// it links only when the layer calls nothing above it.
int main() {
  return 0;
}
